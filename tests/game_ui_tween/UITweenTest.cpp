// The tween base: the delay after Play, one pass and its end rule (stop, ping-pong, loop), a
// restart, pausing while hidden, and a pass length that cannot be divided by.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "game/ui/UI_Tween.h"
#include "tests/base/LogCapture.h"
#include "tests/game_ui_tween/TweenRig.h"

using namespace engine;
using namespace tween_test;

/// Records every Process ratio.
class ProbeTween : public UI_Tween {
    RAGSWING_COMPONENT(ProbeTween, UI_Tween)
public:
    std::vector<float> ratios;
    void Process(float ratio) override { ratios.push_back(ratio); }
};
RAGSWING_REGISTER_COMPONENT(ProbeTween)

namespace {

struct ProbeRig : Rig {
    GameObject* object = GameObject::Create("Probe");
    ProbeTween* tween = object->AddComponent<ProbeTween>();
    int callbacks = 0;

    ProbeRig(UI_Tween::TweenType type, float time, float delay = 0) {
        tween->tweenType = type;
        tween->animationTime = time;
        tween->delay = delay;
        tween->animationCurve = Straight();
        tween->Callback = [this] { ++callbacks; };
    }
};

TEST(UITween, AOncePassWaitsItsDelayThenEndsWithOneProcessAtTheEndAndStopsWithItsCallback) {
    // 0.07 s is no whole number of frames: the fifth frame overshoots the pass (t = 1.12).
    ProbeRig s(UI_Tween::TweenType::Once, 0.07f, 0.1f);
    s.tween->Play();
    s.Seconds(0.09f);
    EXPECT_TRUE(s.tween->ratios.empty()) << "animated during its delay";
    s.Frames(30);
    const std::vector<float>& r = s.tween->ratios;
    ASSERT_EQ(r.size(), 5u);
    EXPECT_FLOAT_EQ(r.back(), 1.0f);  // the curve beyond its end key
    for (size_t i = 0; i + 1 < r.size(); ++i) EXPECT_LT(r[i], 1.0f) << i;
    EXPECT_EQ(s.callbacks, 1);
    EXPECT_FALSE(s.tween->play);
    EXPECT_FALSE(s.tween->enabled());
}

TEST(UITween, PingPongTurnsBackAndLoopStartsOverUntilStopped) {
    const struct {
        UI_Tween::TweenType type;
        std::vector<float> ratios;  // three passes of four frames
    } cases[] = {
        {UI_Tween::TweenType::PingPong,
         {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1}},
        {UI_Tween::TweenType::Loop,
         {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ProbeRig s(c.type, 4 * kFrame);
        s.tween->Play();  // no delay: the next frame animates
        s.Frames(12);
        ASSERT_EQ(s.tween->ratios.size(), c.ratios.size());
        for (size_t i = 0; i < c.ratios.size(); ++i)
            EXPECT_NEAR(s.tween->ratios[i], c.ratios[i], 1e-5f) << i;
        EXPECT_EQ(s.callbacks, 0);
        s.tween->Stop();
        s.Frames(4);
        EXPECT_EQ(s.tween->ratios.size(), c.ratios.size());
        EXPECT_EQ(s.callbacks, 1);
    }
}

TEST(UITween, PlayRestartsARunningTweenAtOnceAndNoEarlierDelayStartsItLater) {
    ProbeRig s(UI_Tween::TweenType::Once, 1.0f, 0.25f);
    s.tween->Play();
    s.Seconds(0.5f);
    ASSERT_FALSE(s.tween->ratios.empty());
    s.tween->ratios.clear();
    s.tween->Play();  // running: from time 0 on the next frame, no new wait
    s.Frames(1);
    ASSERT_EQ(s.tween->ratios.size(), 1u);
    EXPECT_NEAR(s.tween->ratios[0], kFrame, 1e-6f);

    // Stopped, it stays stopped: no delay of that Play lingers to start it again.
    s.tween->Stop();
    s.tween->SetEnabled(true);
    s.Seconds(0.5f);
    EXPECT_EQ(s.tween->ratios.size(), 1u);

    // Played again while it waits: the wait starts over, and the first one's end does nothing.
    s.tween->ratios.clear();
    s.tween->Play();
    s.Seconds(0.125f);
    s.tween->Play();
    s.Seconds(0.1875f);  // 0.3125 s after the first Play
    EXPECT_TRUE(s.tween->ratios.empty()) << "the first delay started it";
    s.Seconds(0.125f);
    EXPECT_FALSE(s.tween->ratios.empty());
}

TEST(UITween, HidingPausesTheDelayAndThePassAndShowingGoesOn) {
    ProbeRig s(UI_Tween::TweenType::Once, 8 * kFrame, 8 * kFrame);
    s.tween->Play();
    s.Frames(4);
    s.object->SetActive(false);  // half the delay left
    s.Frames(20);
    s.object->SetActive(true);
    s.Frames(4);
    EXPECT_TRUE(s.tween->ratios.empty());
    EXPECT_TRUE(s.tween->play);  // the rest of the delay is over
    s.Frames(2);
    ASSERT_EQ(s.tween->ratios.size(), 2u);
    s.object->SetActive(false);
    s.Frames(20);
    s.object->SetActive(true);
    s.Frames(1);
    ASSERT_EQ(s.tween->ratios.size(), 3u);
    EXPECT_NEAR(s.tween->ratios[2], 3 / 8.0f, 1e-6f);
}

TEST(UITween, APassLengthNotAboveZeroEndsEachPassAtOnceAndIsLoggedOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        UI_Tween::TweenType type;
        float time;
        std::vector<float> ratios;  // over three frames
        int callbacks;
    } cases[] = {
        {UI_Tween::TweenType::Once, 0, {1}, 1},
        {UI_Tween::TweenType::Once, -2, {1}, 1},
        {UI_Tween::TweenType::Once, nan, {1}, 1},
        {UI_Tween::TweenType::Once, inf, {1}, 1},
        {UI_Tween::TweenType::PingPong, 0, {1, 0, 1}, 0},
        {UI_Tween::TweenType::Loop, 0, {1, 1, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " " << c.time);
        test::LogCapture log(LogLevel::Warning);
        ProbeRig s(c.type, c.time);
        s.tween->Play();
        s.Frames(3);
        EXPECT_EQ(s.tween->ratios, c.ratios);
        EXPECT_EQ(s.callbacks, c.callbacks);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Has(LogLevel::Error, {"Probe", "animationTime"})) << log.AllText();
    }
}

}  // namespace
