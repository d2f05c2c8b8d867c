#pragma once
// Obstacle_MoveDirection: moves from where it stands by the offset `direction` (in its parent's
// frame) and back, as its curve dictates.

#include "game/stage/Obstacle_Move.h"

class Obstacle_MoveDirection : public Obstacle_Move {
    RAGSWING_COMPONENT(Obstacle_MoveDirection, Obstacle_Move)
public:
    /// Face the way it moves (scene data).
    bool lookat = false;
    /// The offset at progress 1, world units in the parent's frame (scene data).
    engine::Vector3 direction;
    /// Local positions at progress 0 (where it stood at creation) and 1.
    engine::Vector3 startPosition;
    engine::Vector3 endPosition;
    /// World position after the last step (where it stood at creation before the first).
    engine::Vector3 prevPosition;

    void Awake() override;
    void Process(float ratio) override;
    static void Reflect(engine::TypeBuilder<Obstacle_MoveDirection>& t);
};
