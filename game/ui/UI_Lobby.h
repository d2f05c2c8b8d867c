#pragma once
// UI_Lobby: the step shown while a loaded stage waits for the player: the stage's name and the
// play control, which starts the camera's move to the first bar's aiming view.

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UI_Step.h"

class UI_Lobby : public UI_Step {
    RAGSWING_COMPONENT(UI_Lobby, UI_Step)
public:
    /// The play control (scene data): GameManager.MoveToFlyReady.
    engine::Ref<engine::ui::Button> startButton;
    /// The open-the-shop and open-the-bathroom controls and their new-item badges (scene data;
    /// may be empty until those screens exist).
    engine::Ref<engine::ui::Button> customizeButton;
    engine::Ref<engine::ui::Button> bathRoomButton;
    engine::Ref<engine::GameObject> customizeNewObject;
    engine::Ref<engine::GameObject> bathRoomNewObject;
    /// The stage's display name (scene data).
    engine::Ref<engine::ui::Text> stageNo;

    /// [0] the stage's display name; without a list (back from the bathroom) the name stays.
    void OnEnter(const UIParameters& parameters) override;
    /// What the play control does.
    void OnStart();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<UI_Lobby>& t);
};
