#pragma once
// UI_FlyReady: the step shown while the player aims: the aiming hint (a finger dragging to the
// right and its caption). On the first five stages it shows at once; from stage 6 it shows only
// when the player has not touched the screen for HINT_DELAY seconds on this bar.

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/ui/UI_Step.h"

class UI_FlyReady : public UI_Step {
    RAGSWING_COMPONENT(UI_FlyReady, UI_Step)
public:
    /// Stages below this show the hint at once.
    static constexpr int HINT_STAGES = 6;
    /// Seconds without a touch before the hint shows, from stage HINT_STAGES on.
    static constexpr float HINT_DELAY = 5.0f;

    /// The hint and its caption (scene data).
    engine::Ref<engine::GameObject> tutorial;
    engine::Ref<engine::GameObject> tutorialText;
    /// The pending hint timer, or none.
    engine::CoroutineHandle pendingRoutine;

    void OnEnter(const UIParameters& parameters) override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<UI_FlyReady>& t);

private:
    void ShowHint(bool on);
    void StopPending();
    void StopListening();
    bool listening_ = false;
};
