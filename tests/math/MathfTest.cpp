/*
 * Checks the number rules of the Mathf scalar helpers with literal inputs and expected results.
 * Larger groups of cases sit in local tables that a loop walks, and most loops stream the inputs
 * on failure so the failing row can be found. The overload rules are static_asserts, so breaking
 * one stops the build instead of failing a test. The tests share no state; the damping ones carry
 * value and velocity from step to step in local variables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/math/Mathf.h"

using engine::Mathf;

namespace {

// For Lerp, t is the blend factor; for InverseLerp it is the value to locate between a and b. The
// ends may be descending or equal.
struct Case3 {
    float a, b, t, expected;
};

TEST(Mathf, LerpClampsAndUnclampedExtrapolates) {
    // A descending pair works like an ascending one: {10, 0, 0.25} gives 10 + (0 - 10) * 0.25 =
    // 7.5.
    const Case3 cases[] = {
        {0, 10, 0.5f, 5},     {0, 10, -1, 0}, {0, 10, 2, 10},
        {10, 0, 0.25f, 7.5f}, {-5, 5, 1, 5},  {3, 3, 0.7f, 3},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.expected) << c.t;
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, -1), -10);
}

TEST(Mathf, InverseLerpClampsAndHandlesEqualEnds) {
    // {10, 0, 2.5} gives (2.5 - 10) / (0 - 10) = 0.75. With equal ends that division would be by
    // zero, so 0 is expected even when the value lies outside them, as in {4, 4, 9}.
    const Case3 cases[] = {
        {0, 10, 5, 0.5f},     {0, 10, -5, 0}, {0, 10, 15, 1},
        {10, 0, 2.5f, 0.75f}, {4, 4, 4, 0},   {4, 4, 9, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.t), c.expected) << c.a << " " << c.t;
}

// Mixed int/float arguments, common in gameplay code, resolve to the float versions.
static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5f, 0, 1)), float>);
static_assert(std::is_same_v<decltype(Mathf::Max(0, 2.5f)), float>);
// A double literal also ends up as float, not double.
static_assert(std::is_same_v<decltype(Mathf::Min(1.0, 2)), float>);
// All-int calls must stay int, because float holds integers exactly only up to 2^24.
static_assert(std::is_same_v<decltype(Mathf::Clamp(7, 1, 5)), int>);
static_assert(std::is_same_v<decltype(Mathf::Abs(-3)), int>);
// This needs Max to be usable at compile time, and shows that 2.5 is not cut down to the int type
// of the first argument.
static_assert(Mathf::Max(0, 2.5f) == 2.5f);

TEST(Mathf, Clamp) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(2.0f, 0.0f, 3.0f), 2.0f);
    EXPECT_EQ(Mathf::Clamp(7, 1, 5), 5);
    EXPECT_EQ(Mathf::Clamp(-7, 1, 5), 1);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
}

TEST(Mathf, RepeatAndPingPongWrapNegativeAndLargeValues) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // Repeat takes off whole lengths, rounding down: -0.5 - floor(-0.25) * 2 = 1.5. PingPong has a
    // period of twice the length: 7 wraps to 3 within 4, which is on the way back, so 4 - 3 = 1.
    const Case cases[] = {
        {0.5f, 2, 0.5f, 0.5f}, {2.5f, 2, 0.5f, 1.5f},    {-0.5f, 2, 1.5f, 0.5f}, {4, 2, 0, 0},
        {3, 2, 1, 1},          {5.25f, 2, 1.25f, 1.25f}, {-3, 2, 1, 1},          {7, 2, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t;
    }
    // A zero length (e.g. an empty animation) gives 0, not NaN.
    EXPECT_EQ(Mathf::Repeat(3, 0), 0.0f);
    EXPECT_EQ(Mathf::PingPong(3, 0), 0.0f);
}

TEST(Mathf, DeltaAngleTakesShortestWayInMinus180To180) {
    struct Case {
        float current, target, expected;
    };
    // For {350, 10} the raw difference is -340, and adding 360 gives 20. A half turn is +180 from
    // either side, so -180 itself is not a result.
    const Case cases[] = {
        {0, 90, 90},    {0, 270, -90}, {350, 10, 20}, {10, 350, -20},   {0, 180, 180},
        {0, -180, 180}, {720, 30, 30}, {-30, 30, 60}, {1080, -90, -90},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f)
            << c.current << " -> " << c.target;
    // The result is current plus a part of the delta, 350 + 20 * 0.5, and is not wrapped back
    // below 360.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 2.0f), 370, 1e-4f);  // t clamped
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // A negative maxDelta moves away from the target: {0, 10, -2} ends at -2.
    const Case cases[] = {
        {0, 10, 3, 3}, {0, 10, 30, 10}, {10, 0, 3, 7}, {5, 5, 1, 5}, {0, 10, -2, -2},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected);
    // Angles wrap: from 350 to 10 goes up through 360.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // The 20 degrees left fit into a step of 50, so the target comes back as given, 10 and not
    // 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 50), 10, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(10, 350, 5), 5, 1e-4f);
}

TEST(Mathf, RoundsHalvesToEven) {
    struct Case {
        float f;
        float expected;
    };
    // 0.49999997f guards against rounding by floor(f + 0.5): that sum rounds to 1 in float and
    // would give 1 instead of 0. The -0 row compares equal to 0, so the sign of zero is not
    // checked.
    const Case cases[] = {
        {0.5f, 0},   {1.5f, 2}, {2.5f, 2}, {3.5f, 4},   {-0.5f, -0},  {-1.5f, -2},
        {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {1e9f, 1e9f}, {0.49999997f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Round(c.f), c.expected) << c.f;
        EXPECT_EQ(Mathf::RoundToInt(c.f), static_cast<int>(c.expected)) << c.f;
    }
}

TEST(Mathf, IntConversionsSaturateInsteadOfOverflowing) {
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    // Casting a float outside the int range is undefined in C++, so the limits have to be applied
    // before the cast; NaN, which has no nearest limit, becomes 0.
    EXPECT_EQ(Mathf::FloorToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::CeilToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Mathf, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so a comparison gives 1 here while a test of the sign
    // bit would give -1.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
}

TEST(Mathf, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // The allowed gap grows with the size of the inputs: 0.5 passes at 1e6, while 1e-5 is already
    // too much at 1.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    // Near zero the tolerance shrinks as well, so a tiny nonzero value does not count as zero.
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
}

TEST(Mathf, SmoothStepEasesAndClamps) {
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    // The curve is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625, scaled by 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, -1), 0);
}

TEST(Mathf, SmoothDampReachesTargetWithoutOvershoot) {
    struct Case {
        float target, smoothTime, dt, startVelocity;
    };
    const Case cases[] = {
        {10, 0.3f, 1 / 60.f, 0},     {-10, 0.3f, 1 / 60.f, 0},
        {10, 0.05f, 0.5f, 0},       // long frame against a short smoothing time
        {10, 0.3f, 1 / 60.f, 200},  // arriving fast
        {-10, 0.3f, 1 / 30.f, -200},
    };
    for (const auto& c : cases) {
        float value = 0, velocity = c.startVelocity;
        // At 1/60 s a step, 300 steps are 5 seconds, over sixteen smoothing times of 0.3, which
        // leaves ample time to settle.
        for (int i = 0; i < 300; ++i) {
            float next =
                Mathf::SmoothDamp(value, c.target, velocity, c.smoothTime, Mathf::Infinity, c.dt);
            // Multiplying by the target makes one check serve both directions, given a start at 0.
            // For target -10, next = -9 gives (-1) * (-10) = 10 and passes, while next = -10.5
            // gives -5 and fails.
            ASSERT_GE((c.target - next) * c.target, -1e-5f)
                << "passed the target at step " << i << " smoothTime " << c.smoothTime;
            value = next;
        }
        EXPECT_NEAR(value, c.target, 1e-3f);
    }
}

TEST(Mathf, SmoothDampRespectsSpeedCap) {
    float value = 0, velocity = 0;
    const float dt = 0.02f, maxSpeed = 2.0f;
    for (int i = 0; i < 50; ++i) {
        // Velocity is passed by reference and carries over between calls, so the same variable
        // must be used for the whole run.
        float next = Mathf::SmoothDamp(value, 100, velocity, 0.1f, maxSpeed, dt);
        EXPECT_LE((next - value) / dt, maxSpeed * 1.001f) << "step " << i;
        value = next;
    }
    // At 2 units per second, 50 steps of 0.02 s cover at most 2 units; more than 1.6 is required.
    EXPECT_GT(value, 0.8f * maxSpeed * 50 * dt);  // limited, not stalled
}

TEST(Mathf, SmoothDampWithZeroDeltaTimeChangesNothing) {
    // A paused frame must not turn the velocity into NaN.
    float velocity = 3;
    // Tried both at the target and away from it, since a velocity computed as change over time
    // would be 0 / 0 in the first case.
    EXPECT_EQ(Mathf::SmoothDamp(5, 5, velocity, 0.3f, Mathf::Infinity, 0), 5);
    EXPECT_EQ(velocity, 3);
    EXPECT_EQ(Mathf::SmoothDamp(1, 5, velocity, 0.3f, Mathf::Infinity, 0), 1);
    EXPECT_EQ(velocity, 3);
}

TEST(Mathf, PowersOfTwo) {
    EXPECT_EQ(Mathf::NextPowerOfTwo(0), 0);
    EXPECT_EQ(Mathf::NextPowerOfTwo(1), 1);
    EXPECT_EQ(Mathf::NextPowerOfTwo(5), 8);
    EXPECT_EQ(Mathf::NextPowerOfTwo(1024), 1024);
    EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
    // The usual bit test v & (v - 1) is also 0 for 0, so zero needs its own check.
    EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(96));
}

TEST(Mathf, GammaCurveRoundTrips) {
    // The samples fall on both sides of 0.04045, where the sRGB curve changes from a straight line
    // to a power.
    for (float v : {0.0f, 0.002f, 0.04f, 0.2f, 0.5f, 1.0f})
        EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(v)), v, 1e-5f);
    // This is ((0.5 + 0.055) / 1.055)^2.4. A plain power of 2.2 would give about 0.2176 and fail.
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.21404f, 1e-4f);
}

}  // namespace
