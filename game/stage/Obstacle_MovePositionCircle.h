#pragma once
// Obstacle_MovePositionCircle: goes round a circle about where it stood at creation, once per
// period as its curve dictates. At creation it jumps to the circle's point in front of the
// centre (along its forward axis), before any motion; the circle lies across its up axis.
//
// The circle is worked out in the parent's frame (the obstacle's own axes as its parent sees
// them), so an obstacle under a turned parent still starts in front of its centre.

#include "game/stage/Obstacle_Move.h"

class Obstacle_MovePositionCircle : public Obstacle_Move {
    RAGSWING_COMPONENT(Obstacle_MovePositionCircle, Obstacle_Move)
public:
    /// Face the way it moves (scene data).
    bool lookAt = true;
    /// Local Euler angles it keeps when it does not face the way it moves, degrees (scene data).
    engine::Vector3 lookDirection;
    /// Radius of the circle, world units in the parent's frame (scene data).
    float circleSize = 1;
    /// World position after the last step.
    engine::Vector3 prevPosition;
    /// Local position of the circle's centre: where it stood at creation.
    engine::Vector3 centerPosition;
    /// Its up and forward axes at creation, in the parent's frame: the circle's axis and the
    /// direction of its starting point.
    engine::Vector3 upVector;
    engine::Vector3 forwardVector;

    void Awake() override;
    void Process(float ratio) override;
    static void Reflect(engine::TypeBuilder<Obstacle_MovePositionCircle>& t);
};
