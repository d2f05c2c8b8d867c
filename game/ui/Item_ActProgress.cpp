/*
 * Hands the marker's three look objects and the requested state to the shared helper, which
 * activates the matching look and deactivates the others, skipping a look left empty.
 */
#include "game/ui/Item_ActProgress.h"

#include "engine/core/FieldCodec.h"
#include "game/ui/ProgressLook.h"

RAGSWING_REGISTER_COMPONENT(Item_ActProgress)

void Item_ActProgress::Reflect(engine::TypeBuilder<Item_ActProgress>& t) {
    t.Field("disable", &Item_ActProgress::disable)
        .Field("current", &Item_ActProgress::current)
        .Field("passing", &Item_ActProgress::passing);
}

void Item_ActProgress::SetState(ProgressType progressType) {
    ShowProgressLook(disable, current, passing, progressType);
}
