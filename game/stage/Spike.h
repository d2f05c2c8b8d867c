#pragma once
// Spike: a standing spike; the character's first touch splashes yellow blood where it hit.

#include "game/stage/Obstacle.h"

class Spike : public Obstacle {
    RAGSWING_COMPONENT(Spike, Obstacle)
public:
    void GenerateEffect(engine::Vector3 point) override;
};
