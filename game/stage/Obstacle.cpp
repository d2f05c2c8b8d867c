#include "game/stage/Obstacle.h"

#include "engine/core/FieldCodec.h"
#include "engine/physics/Collider.h"

RAGSWING_REGISTER_COMPONENT(Obstacle)

void Obstacle::Clear() {
    use = false;
    colliderList.clear();
}
