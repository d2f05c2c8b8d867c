#pragma once
// The character's body parts, in the order of the ragdoll's body array: the value of a part is
// its index there.

#include "engine/core/FieldCodec.h"

enum class BodyPart {
    Hip = 0,
    LeftLeg = 1,
    LeftKnee = 2,
    RightLeg = 3,
    RightKnee = 4,
    Spine = 5,
    LeftArm = 6,
    LeftForeArm = 7,
    Head = 8,
    RightArm = 9,
    RightForeArm = 10,
};
RAGSWING_ENUM(BodyPart, Hip, LeftLeg, LeftKnee, RightLeg, RightKnee, Spine, LeftArm, LeftForeArm,
              Head, RightArm, RightForeArm)
