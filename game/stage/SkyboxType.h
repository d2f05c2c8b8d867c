#pragma once
// The skies a stage can have.

#include "engine/core/FieldCodec.h"

enum class SkyboxType { Day = 0, Twilight = 1, Night = 2, Cave = 3 };
RAGSWING_ENUM(SkyboxType, Day, Twilight, Night, Cave)
