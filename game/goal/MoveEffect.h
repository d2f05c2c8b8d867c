#pragma once
// MoveEffect: the character rides a looping path. When the effect starts the ragdoll goes
// kinematic and a path follower on the Hip body carries it round the bezier path on the effect
// object, from the point of the path nearest to where it landed; it rides for 3 to 7 s, stops
// for 1 to 4 s, and rides on, for as long as the effect runs.
//
// moving <-> waiting.

#include "engine/anim/BezierPath.h"
#include "game/goal/GoalEffect.h"

class MoveEffect : public GoalEffect {
    RAGSWING_COMPONENT(MoveEffect, GoalEffect)
public:
    /// Bounds of a ride and of a stop, seconds (the draw includes both ends).
    static constexpr float MOVE_TIME_MIN = 3, MOVE_TIME_MAX = 7;
    static constexpr float WAIT_TIME_MIN = 1, WAIT_TIME_MAX = 4;

    /// Speed of a ride along the path, world units per second (scene data).
    float moveSpeed = 1;
    /// Riding (true) or stopped.
    bool move = false;
    /// Length of the current ride and of the current stop, seconds.
    float moveTime = 0, waitTime = 0;
    /// The ragdoll's Hip body, carried along the path.
    engine::Ref<engine::Transform> bodyTransform;
    /// The follower added to the Hip body.
    engine::Ref<engine::PathFollower> routeFollower;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<MoveEffect>& t);
};
