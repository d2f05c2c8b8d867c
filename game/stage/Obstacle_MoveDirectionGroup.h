#pragma once
// Obstacle_MoveDirectionGroup: moves its whole group by the same offset `direction` and back, as
// its curve dictates: every active child of its object (and so everything under them) moves, the
// group's own object stays.

#include <vector>

#include "engine/core/Object.h"
#include "game/stage/Obstacle_Move.h"

class Obstacle_MoveDirectionGroup : public Obstacle_Move {
    RAGSWING_COMPONENT(Obstacle_MoveDirectionGroup, Obstacle_Move)
public:
    /// Each child faces the way it moves (scene data).
    bool lookat = false;
    /// The offset at progress 1, world units in the group's frame (scene data).
    engine::Vector3 direction;
    /// The moving children: the group's active children at creation. A grandchild moves with
    /// its parent; moving it as well would carry it twice as far as the rest.
    std::vector<engine::Ref<engine::Transform>> childs;
    /// Per child: local positions at progress 0 and 1, and the world position after the last
    /// step.
    std::vector<engine::Vector3> startPosition;
    std::vector<engine::Vector3> endPosition;
    std::vector<engine::Vector3> prevPosition;

    void Awake() override;
    void Process(float ratio) override;
    static void Reflect(engine::TypeBuilder<Obstacle_MoveDirectionGroup>& t);
};
