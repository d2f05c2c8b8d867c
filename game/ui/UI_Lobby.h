#pragma once
// UI_Lobby: the step shown while a loaded stage waits for the player: the stage's name, the play
// control (the camera's move to the first bar's aiming view), and the shop and bathroom controls
// (each after an interstitial, whatever its answer) with a new-item badge shown when the saved
// coins reach the cheapest thing the player could get there.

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
    /// The shop's and the bathroom's controls.
    void OnCustomize();
    void OnBathRoom();

    /// The coins at which the shop's badge shows: 0 when a character is waiting in the gauge
    /// list, else the cheapest bar the player does not own (INT32_MAX when all are owned).
    static int CustomizeThreshold();
    /// The coins at which the bathroom's badge shows: the cheapest item not owned (a video item's
    /// negative cost shows it always; INT32_MAX when all are owned).
    static int BathRoomThreshold();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<UI_Lobby>& t);
};
