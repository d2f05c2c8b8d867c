#pragma once
// Train: a hazard that shoves the character it hits: the first touch pushes the character along
// `velocity` (its hip then moves at CharacterController::ADD_FORCE_RATIO times that).

#include "game/stage/Obstacle.h"

class Train : public Obstacle {
    RAGSWING_COMPONENT(Train, Obstacle)
public:
    /// The push, world units per second before the character's push ratio (scene data).
    engine::Vector3 velocity;

    void GenerateEffect(engine::Vector3 point) override;
    static void Reflect(engine::TypeBuilder<Train>& t);
};
