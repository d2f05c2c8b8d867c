/*
 * Sets the touching character on fire; the motion comes from the base class.
 */
#include "game/stage/Obstacle_FireBall.h"

#include "engine/core/FieldCodec.h"
#include "game/stage/ObstacleReactions.h"

RAGSWING_REGISTER_COMPONENT(Obstacle_FireBall)

void Obstacle_FireBall::GenerateEffect(engine::Vector3 /*point*/) {
    SetOnFire(ContactCharacter());
}
