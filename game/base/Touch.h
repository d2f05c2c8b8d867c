#pragma once
// The kinds of touch event the game's dispatcher delivers.

#include "engine/core/FieldCodec.h"

enum class Touch { None = 0, Down = 1, Up = 2, Press = 3 };
RAGSWING_ENUM(Touch, None, Down, Up, Press)
