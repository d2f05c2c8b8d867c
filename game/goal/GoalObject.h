#pragma once
// GoalObject: the stage's handle on a goal. When it is created it registers with the stage (the
// GoalObjectOwner on its own object or its nearest ancestor); the stage asks it how many body
// parts are in the goal at the end of a flight and, on a goal, starts the goal's effect.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/goal/Goal.h"

class GoalObject : public engine::Component {
    RAGSWING_COMPONENT(GoalObject, engine::Component)
public:
    /// The goal this object stands for (scene data).
    engine::Ref<::Goal> goal;

    /// The goal, or null when the template names none (logged at creation).
    ::Goal* Goal() const { return goal.get(); }
    /// The goal's GoalPartCount; 0 without a goal.
    int GoalPartCount() const;
    /// The goal's type; None without a goal.
    ::GoalEffectType GoalEffectType() const;

    /// The stage counted the flight as a goal: the goal plays its effect.
    void StageComplete();
    /// Empties the goal's list of body parts (the stage's new attempt or new character).
    void Clear();

    void Awake() override;

    static void Reflect(engine::TypeBuilder<GoalObject>& t);
};
