/*
 * Sets up the shared TrajectoryManager once, in Start, from scene values, and does nothing on
 * later frames. The order matters: the ranges, camera side and wheel go in before the width and
 * height, and GenerateRoute comes after them so that it can draw from them.
 */
#include "game/flight/AimPreview.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "game/flight/TrajectoryManager.h"

RAGSWING_REGISTER_COMPONENT(AimPreview)

void AimPreview::Reflect(engine::TypeBuilder<AimPreview>& t) {
    t.Field("wheel", &AimPreview::wheel)
        .Field("cameraSide", &AimPreview::cameraSide)
        .Field("minWidth", &AimPreview::minWidth)
        .Field("maxWidth", &AimPreview::maxWidth)
        .Field("widthStep", &AimPreview::widthStep)
        .Field("minHeight", &AimPreview::minHeight)
        .Field("maxHeight", &AimPreview::maxHeight)
        .Field("heightStep", &AimPreview::heightStep)
        .Field("width", &AimPreview::width)
        .Field("height", &AimPreview::height)
        .Field("listen", &AimPreview::listen);
}

void AimPreview::Start() {
    TrajectoryManager* aim = TrajectoryManager::instance();
    if (!aim) return;
    // Tested before the aim is touched, so a missing wheel leaves it as it was, without listeners.
    if (!wheel) {
        engine::Log::Error("AimPreview on {}: no wheel (bar centre) to aim from",
                           gameObject()->name());
        return;
    }
    aim->Load(nullptr);
    aim->ParabolaSetting(minWidth, maxWidth, widthStep, minHeight, maxHeight, heightStep);
    aim->Setting(cameraSide, wheel.get());
    // Copied as they stand; nothing here holds them to the ranges passed above.
    aim->currentWidth = width;
    aim->currentHeight = height;
    aim->GenerateRoute();
    if (listen) aim->AddAllListener();
}
