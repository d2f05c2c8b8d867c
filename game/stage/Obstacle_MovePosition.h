#pragma once
// Obstacle_MovePosition: moves between two given local positions, as its curve dictates.

#include "game/stage/Obstacle_Move.h"

class Obstacle_MovePosition : public Obstacle_Move {
    RAGSWING_COMPONENT(Obstacle_MovePosition, Obstacle_Move)
public:
    /// Face the way it moves (scene data).
    bool lookat = false;
    /// Local positions at progress 0 and 1 (scene data).
    engine::Vector3 startPosition;
    engine::Vector3 endPosition;
    /// World position after the last step (the start position's before the first).
    engine::Vector3 prevPosition;

    void Awake() override;
    void Process(float ratio) override;
    static void Reflect(engine::TypeBuilder<Obstacle_MovePosition>& t);
};
