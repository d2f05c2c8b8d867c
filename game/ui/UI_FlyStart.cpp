/*
 * Registers the component; the step's behaviour is inherited from UI_Step.
 */
#include "game/ui/UI_FlyStart.h"

#include "engine/core/FieldCodec.h"

RAGSWING_REGISTER_COMPONENT(UI_FlyStart)
