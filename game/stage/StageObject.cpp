#include "game/stage/StageObject.h"

#include "engine/core/FieldCodec.h"

RAGSWING_REGISTER_COMPONENT(StageObject)

void StageObject::StageClearAction(CharacterController* /*characterController*/) {}
