#include "game/ui/UI_ActProgress.h"

#include "engine/core/FieldCodec.h"

RAGSWING_REGISTER_COMPONENT(UI_ActProgress)

void UI_ActProgress::Progress() {}
