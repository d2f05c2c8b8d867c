/*
 * Registers a step that takes all its behaviour from UI_Step.
 */
#include "game/ui/UI_ScoreBoard.h"

#include "engine/core/FieldCodec.h"

RAGSWING_REGISTER_COMPONENT(UI_ScoreBoard)
