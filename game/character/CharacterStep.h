#pragma once
// CharacterStep: the phases of a swing, in order. The character controller shows its phase in
// its FullSpeed and Fly flags; the pendulum's target angles are indexed by these values.

#include "engine/core/FieldCodec.h"

enum class CharacterStep : int {
    Wait = 0,  ///< hanging still
    Touch01 = 1,
    Touch02 = 2,
    Touch03 = 3,
    TouchFullSpeed = 4,  ///< circling the bar
    TouchFly = 5,        ///< released
};
RAGSWING_ENUM(CharacterStep, Wait, Touch01, Touch02, Touch03, TouchFullSpeed, TouchFly)
