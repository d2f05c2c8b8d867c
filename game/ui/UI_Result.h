#pragma once
// UI_Result: the step at the end of an attempt. A cleared stage shows the coins won and the
// control that takes them and goes on to the rewards; a failed one offers a new attempt from the
// first bar (regame) or, after a rewarded video, from the last bar reached (retry), and goes back
// to the lobby by itself after AUTO_REGAME_TIME seconds.

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UI_Step.h"

class UI_Result : public UI_Step {
    RAGSWING_COMPONENT(UI_Result, UI_Step)
public:
    /// Seconds on the failure screen before the automatic regame.
    static constexpr float AUTO_REGAME_TIME = 6.0f;

    /// Celebration particles of a clear, the clear panel and the failure panel (scene data; the
    /// particles may be empty).
    engine::Ref<engine::GameObject> particle;
    engine::Ref<engine::GameObject> clearObject;
    engine::Ref<engine::GameObject> failObject;
    /// Take the coins and go on (clear); back to the lobby (failure); continue from the last bar
    /// after a rewarded video (failure). Scene data.
    engine::Ref<engine::ui::Button> clearNextButton;
    engine::Ref<engine::ui::Button> failRegameButton;
    engine::Ref<engine::ui::Button> failRetryButton;
    /// The coins won (scene data).
    engine::Ref<engine::ui::Text> scoreBoardGold;
    /// Coins won in this clear, the goal's multiplier included.
    int getCoin = 0;
    /// The pending automatic regame after a failure (hosted here: it ends when the screen hides).
    engine::CoroutineHandle pendingRoutine;

    /// [0] cleared; [1] the goal's coin multiplier when cleared.
    void OnEnter(const UIParameters& parameters) override;
    /// What the three controls do.
    void OnClearNext();
    void OnFailRegame();
    void OnFailRetry();

    void Awake() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<UI_Result>& t);

private:
    void StopPendingRoutine();
    void HideParticle();
};
