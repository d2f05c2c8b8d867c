// The bar's guide arrow bobs along its own up axis by its height in world units, up and down
// along its curve, whatever turn and scale its bar gives it; bad timing holds it still.

#include <gtest/gtest.h>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/flight/Arrow.h"
#include "tests/base/LogCapture.h"
#include "tests/math/MathTestUtil.h"

using namespace engine;

namespace {

/// A guide arrow on a bar turned 90 degrees about z and scaled by 2: its up axis is world -x.
struct ArrowRig {
    Runtime rt;
    GameObject* bar = GameObject::Create("HorizontalBar");
    GameObject* go = nullptr;
    Arrow* arrow = nullptr;
    Vector3 rest;

    explicit ArrowRig(float playTime) {
        bar->transform()->SetPositionAndRotation({0, 3, 0}, Quaternion::Euler(0, 0, 90));
        bar->transform()->SetLocalScale({2, 2, 2});
        go = GameObject::Create("NextGuideArrow");
        go->SetActive(false);  // woken once its scene data is set, as a prefab's would be
        go->transform()->SetParent(bar->transform(), false);
        go->transform()->SetLocalPosition({0, 1, 0});
        arrow = go->AddComponent<Arrow>();
        arrow->targetHeight = 1;
        arrow->playTime = playTime;
        arrow->animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
        go->SetActive(true);
        rest = go->transform()->position();
    }
    /// `n` frames of 1/64 s, a time step floats add up exactly.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Tick(1 / 64.0f);
    }
};

TEST(Arrow, BobsUpAndDownAlongItsUpAxisByItsHeightInWorldUnits) {
    ArrowRig r(0.5f);
    const Vector3 up = r.go->transform()->up();
    ASSERT_TRUE(mathtest::Near(up, {-1, 0, 0}));
    const struct {
        int frames;  // since the last row
        float rise;  // world units above rest
        bool reverse;
    } rows[] = {
        {16, 0.5f, false},  // 0.25 s: half way up
        {16, 1, true},      // 0.5 s: at the top, turning
        {16, 0.5f, true},   // half way down
        {16, 0, false},     // back at rest, turning
        {8, 0.25f, false},  // and up again
    };
    for (const auto& row : rows) {
        r.Frames(row.frames);
        EXPECT_TRUE(mathtest::Near(r.go->transform()->position(), r.rest + up * row.rise))
            << "rise " << row.rise;
        EXPECT_EQ(r.arrow->reverse, row.reverse);
    }
}

TEST(Arrow, WithoutAPositivePlayTimeItStaysStill) {
    test::LogCapture log;
    ArrowRig r(0);
    EXPECT_TRUE(log.Has(LogLevel::Warning, {"NextGuideArrow", "playTime"}));
    r.Frames(30);
    EXPECT_TRUE(mathtest::Near(r.go->transform()->position(), r.rest));
}

}  // namespace
