#pragma once
// ViewType: from where the follow camera watches a flight, relative to the bar it started from.
// Bars, trampolines and cannons carry one; CameraViewManager turns it into the camera's offset.

#include "engine/core/FieldCodec.h"

enum class ViewType : int {
    Forward = 0,       ///< from behind the throw
    HalfForward = 1,   ///< between behind and the side
    Middle = 2,        ///< from the side
    HalfBackward = 3,  ///< between the side and ahead
    Backward = 4,      ///< from ahead of the throw
};
RAGSWING_ENUM(ViewType, Forward, HalfForward, Middle, HalfBackward, Backward)
