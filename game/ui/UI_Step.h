#pragma once
// UI_Step: the base of every full-screen step screen. UIManager shows exactly one step at a time
// and hands the one it shows the step's parameter list (UIParameter.h) each time it is entered.

#include "engine/core/Component.h"
#include "game/ui/UIParameter.h"

class UI_Step : public engine::Component {
    RAGSWING_COMPONENT(UI_Step, engine::Component)
public:
    /// The step was just shown (or shown again) with `parameters`; the base does nothing, so a
    /// plain step object (the None step, a static screen) carries a UI_Step as it is.
    virtual void OnEnter(const UIParameters& parameters);
};
