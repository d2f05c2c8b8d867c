/*
 * Answers the character's first touch by burning the body ContactCharacter finds.
 */
#include "game/stage/FireBall.h"

#include "engine/core/FieldCodec.h"
#include "game/stage/ObstacleReactions.h"

RAGSWING_REGISTER_COMPONENT(FireBall)

void FireBall::GenerateEffect(engine::Vector3 /*point*/) {
    SetOnFire(ContactCharacter());
}
