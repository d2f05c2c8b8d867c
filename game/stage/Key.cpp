/*
 * Forwards the key's pick-up to the stage's getKey call, when one is set.
 */
#include "game/stage/Key.h"

#include "engine/core/FieldCodec.h"
#include "game/stage/Stage.h"

RAGSWING_REGISTER_COMPONENT(Key)

void Key::PickUp() {
    Stage* stage = OwnerStage();
    if (stage && stage->calls.getKey) stage->calls.getKey();
}
