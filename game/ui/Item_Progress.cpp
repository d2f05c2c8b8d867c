/*
 * Shows a marker's state by handing its three look objects to the shared helper; SetState does not
 * look at the number, so the caller picks the marker that matches the bar.
 */
#include "game/ui/Item_Progress.h"

#include "engine/core/FieldCodec.h"
#include "game/ui/ProgressLook.h"

RAGSWING_REGISTER_COMPONENT(Item_Progress)

void Item_Progress::Reflect(engine::TypeBuilder<Item_Progress>& t) {
    t.Field("no", &Item_Progress::no)
        .Field("disable", &Item_Progress::disable)
        .Field("current", &Item_Progress::current)
        .Field("passing", &Item_Progress::passing);
}

void Item_Progress::SetState(ProgressType progressType) {
    ShowProgressLook(disable, current, passing, progressType);
}
