/*
 * Requests 60 frames per second once, when the component starts.
 */
#include "game/stage/FrameRate.h"

#include "engine/core/Application.h"
#include "engine/core/FieldCodec.h"

RAGSWING_REGISTER_COMPONENT(FrameRate)

void FrameRate::Start() {
    engine::Application::SetTargetFrameRate(60);
}
