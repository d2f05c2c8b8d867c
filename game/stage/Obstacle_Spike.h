#pragma once
// Obstacle_Spike: a spike that moves between two local positions and turns between two sets of
// Euler angles as it goes; the character's first touch splashes yellow blood where it hit.

#include "game/stage/Obstacle_MovePosition.h"

class Obstacle_Spike : public Obstacle_MovePosition {
    RAGSWING_COMPONENT(Obstacle_Spike, Obstacle_MovePosition)
public:
    /// Local Euler angles at progress 0 and 1, degrees (scene data).
    engine::Vector3 startRotation;
    engine::Vector3 endRotation;

    void GenerateEffect(engine::Vector3 point) override;
    void Process(float ratio) override;
    static void Reflect(engine::TypeBuilder<Obstacle_Spike>& t);
};
