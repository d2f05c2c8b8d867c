/*
 * Supplies an OnEnter that does nothing, so static steps need no override.
 */
#include "game/ui/UI_Step.h"

#include "engine/core/FieldCodec.h"

RAGSWING_REGISTER_COMPONENT(UI_Step)

void UI_Step::OnEnter(const UIParameters& /*parameters*/) {}
