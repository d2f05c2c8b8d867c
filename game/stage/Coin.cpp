/*
 * Forwards a coin's pick-up to the stage's getCoin call, when one is set.
 */
#include "game/stage/Coin.h"

#include "engine/core/FieldCodec.h"
#include "game/stage/Stage.h"

RAGSWING_REGISTER_COMPONENT(Coin)

void Coin::PickUp() {
    Stage* stage = OwnerStage();
    if (stage && stage->calls.getCoin) stage->calls.getCoin();
}
