/*
 * Passes the contact point to SpawnBlood, whatever its position.
 */
#include "game/stage/Spike.h"

#include "engine/core/FieldCodec.h"
#include "game/stage/ObstacleReactions.h"

RAGSWING_REGISTER_COMPONENT(Spike)

void Spike::GenerateEffect(engine::Vector3 point) {
    SpawnBlood(point);
}
