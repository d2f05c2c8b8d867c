#pragma once
// A runtime ticked at a fixed frame time, for the tween tests.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/ui/UI_Tween.h"

namespace tween_test {

/// 1/64 s: a binary fraction, so a pass of 4 frames is exactly 0.0625 s.
inline constexpr float kFrame = 1.0f / 64.0f;

/// The straight curve 0..1 (tangent 1 at both keys), clamped beyond its keys.
inline engine::AnimationCurve Straight() {
    return engine::AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
}

struct Rig {
    engine::Runtime rt;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Tick(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
};

}  // namespace tween_test
