/*
 * Drives the inherited move and the turn from one ratio, so both stay in step: halfway between 0
 * and 90 degrees it stands at 45.
 */
#include "game/stage/Obstacle_Spike.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "game/stage/ObstacleReactions.h"

RAGSWING_REGISTER_COMPONENT(Obstacle_Spike)

void Obstacle_Spike::Reflect(engine::TypeBuilder<Obstacle_Spike>& t) {
    t.Field("startRotation", &Obstacle_Spike::startRotation)
        .Field("endRotation", &Obstacle_Spike::endRotation);
}

void Obstacle_Spike::GenerateEffect(engine::Vector3 point) {
    SpawnBlood(point);
}

void Obstacle_Spike::Process(float ratio) {
    // The base step goes first, so the angles set below are final.
    Obstacle_MovePosition::Process(ratio);
    transform()->SetLocalEulerAngles(engine::Vector3::Lerp(startRotation, endRotation, ratio));
}
