#pragma once
// Obstacle_FireballCircle: a fireball going round a circle; the character's first touch sets its
// body on fire.

#include "game/stage/Obstacle_MovePositionCircle.h"

class Obstacle_FireballCircle : public Obstacle_MovePositionCircle {
    RAGSWING_COMPONENT(Obstacle_FireballCircle, Obstacle_MovePositionCircle)
public:
    void GenerateEffect(engine::Vector3 point) override;
};
