#pragma once
// Which celebration a goal plays once the character has landed in it. Bidet to CameraMove are
// also the goal's effect objects: value - 1 is the index in Goal::effectObject.

#include <cstdint>

#include "engine/core/FieldCodec.h"

enum class GoalEffectType : int32_t {
    None = 0,        ///< no effect: the result screen at once
    Bidet = 1,       ///< the flush: effect object 0
    Dance = 2,       ///< the dance on the lid: effect object 1
    ScoreBoard = 3,  ///< the board of multiplier steps: effect object 2
    MoveLine = 4,    ///< the ride along a looping path: effect object 3
    CameraMove = 5,  ///< the camera glide: effect object 4
    Random = 6,      ///< the score board on some stages, else Bidet or Dance at random
};
RAGSWING_ENUM(GoalEffectType, None, Bidet, Dance, ScoreBoard, MoveLine, CameraMove, Random)
