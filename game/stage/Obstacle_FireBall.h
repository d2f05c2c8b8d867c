#pragma once
// Obstacle_FireBall: a fireball on a straight path between two local positions; the character's
// first touch sets its body on fire.

#include "game/stage/Obstacle_MovePosition.h"

class Obstacle_FireBall : public Obstacle_MovePosition {
    RAGSWING_COMPONENT(Obstacle_FireBall, Obstacle_MovePosition)
public:
    void GenerateEffect(engine::Vector3 point) override;
};
