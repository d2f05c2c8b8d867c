#pragma once
// GoalEffect: the base of the goal effects, the little shows played on a goal's effect object
// once the character has landed in the goal (the goal switches the object on). It keeps the
// effect's clock: reset when the component is enabled and advanced by every physics step.

#include "engine/core/Component.h"

class GoalEffect : public engine::Component {
    RAGSWING_COMPONENT(GoalEffect, engine::Component)
public:
    /// Seconds of game time since the effect was last enabled, counted in physics steps.
    float curTime = 0;

    /// The enable step: curTime = 0.
    void OnEnable() override;
    /// The physics step: curTime += the fixed time step.
    void FixedUpdate() override;
};
