#pragma once
// UI_Loading: the step shown from start-up until the first stage is loaded. When a stage cannot
// be loaded (the stage table is empty or lacks the row, the template is missing) the game stays
// here and the step says so.

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/ui/UI_Step.h"

class UI_Loading : public UI_Step {
    RAGSWING_COMPONENT(UI_Loading, UI_Step)
public:
    /// Where a reason for staying on the loading screen is shown (scene data; switched off until
    /// there is one).
    engine::Ref<engine::ui::Text> message;

    /// [0] text: why the game cannot go on; without a list the message is hidden.
    void OnEnter(const UIParameters& parameters) override;
    static void Reflect(engine::TypeBuilder<UI_Loading>& t);
};
