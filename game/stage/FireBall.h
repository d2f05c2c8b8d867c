#pragma once
// FireBall: a standing fireball; the character's first touch sets its body on fire.

#include "game/stage/Obstacle.h"

class FireBall : public Obstacle {
    RAGSWING_COMPONENT(FireBall, Obstacle)
public:
    void GenerateEffect(engine::Vector3 point) override;
};
