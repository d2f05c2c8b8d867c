#pragma once
// GoalObjectOwner: what a goal object looks for on its own object and its ancestors when it is
// created, to register itself. The stage implements it: the stage sits above the goals, so a goal
// cannot name it.
//
//   class Stage : public engine::Component, public GoalObjectOwner { ...
//       void AddGoalObject(GoalObject* goalObject) override;  // keeps it, installs its calls

class GoalObject;

class GoalObjectOwner {
public:
    /// Takes `goalObject` into the owner's list of goals (once, however often it is called).
    virtual void AddGoalObject(GoalObject* goalObject) = 0;

protected:
    ~GoalObjectOwner() = default;
};
