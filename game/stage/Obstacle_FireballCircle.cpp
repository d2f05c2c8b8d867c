/*
 * Sets the touching character on fire; the circling motion comes from the base class.
 */
#include "game/stage/Obstacle_FireballCircle.h"

#include "engine/core/FieldCodec.h"
#include "game/stage/ObstacleReactions.h"

RAGSWING_REGISTER_COMPONENT(Obstacle_FireballCircle)

void Obstacle_FireballCircle::GenerateEffect(engine::Vector3 /*point*/) {
    SetOnFire(ContactCharacter());
}
