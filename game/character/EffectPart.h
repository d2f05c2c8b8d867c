#pragma once
// The character's body points that carry effects (trails, sparkles, the gas of a failed flight,
// the coins of a goal): the value of a point is its index in EffectController::effectParts.

#include "engine/core/FieldCodec.h"

enum class EffectPart {
    LeftFoot = 0,
    RightFoot = 1,
    LeftHand = 2,
    RightHand = 3,
    Hip = 4,
    Chest = 5,
    Back = 6,
    Face = 7,
    Head = 8,
};
RAGSWING_ENUM(EffectPart, LeftFoot, RightFoot, LeftHand, RightHand, Hip, Chest, Back, Face, Head)
