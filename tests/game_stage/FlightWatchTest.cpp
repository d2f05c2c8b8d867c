// The flight watch's clock, checked by hand: a flight goes on for exactly the stage's longest
// flight and ends on the physics step past it; 2 s at or below 1 unit per second of hip speed end
// it; any faster step starts the still time again.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/stage/FlightWatch.h"

namespace {

constexpr float kStep = 0.02f;  // the engine's fixed step

/// Steps the watch through `speeds` (one hip speed per step, the last repeated) until the flight
/// ends or `maxSteps` pass; returns the step count at the end (1-based) and why, or 0.
struct End {
    int step = 0;
    std::optional<FlightEnd> why;
};
End Watch(float flyEndCheckTime, const std::vector<float>& speeds, int maxSteps = 2000) {
    double flyTime = 0, still = 0;
    for (int i = 0; i < maxSteps; ++i) {
        const float speed = speeds[std::min<size_t>(i, speeds.size() - 1)];
        if (auto why = FlightWatch::Step(flyTime, still, flyEndCheckTime, speed, kStep))
            return {i + 1, why};
    }
    return {};
}

/// `n` steps at `speed`.
std::vector<float> Steps(int n, float speed) {
    return std::vector<float>(n, speed);
}

std::vector<float> Then(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FlightWatch, EndsOnTheStepPastTheLongestFlightOrTwoSecondsOfStillness) {
    const struct Case {
        const char* what;
        float flyEndCheckTime;
        std::vector<float> speeds;
        int step;  // the step that ends the flight
        FlightEnd why;
    } cases[] = {
        // 500 steps are exactly 10 s and go on; the 501st is past.
        {"always moving, 10 s stage", 10, {5.0f}, 501, FlightEnd::Time},
        {"always moving, 3 s stage", 3, {5.0f}, 151, FlightEnd::Time},
        // 100 still steps are exactly 2 s; the 101st is past. A speed of exactly 1 is still.
        {"still from the start", 10, {1.0f}, 101, FlightEnd::Rest},
        {"still after 1 s of flight", 10, Then(Steps(50, 3.0f), {0.2f}), 151, FlightEnd::Rest},
        // One step just above 1 starts the still time again.
        {"still, a jolt, still", 10, Then(Then(Steps(99, 0.5f), {1.01f}), {0.5f}), 201,
         FlightEnd::Rest},
        // The longest flight wins over a still time that would end later.
        {"still on a 1 s stage", 1, {0.0f}, 51, FlightEnd::Time},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const End end = Watch(c.flyEndCheckTime, c.speeds);
        EXPECT_EQ(end.step, c.step);
        ASSERT_TRUE(end.why.has_value());
        EXPECT_EQ(*end.why, c.why);
    }
}

TEST(FlightWatch, CountsTheStillTimeOnlyWhileStill) {
    double flyTime = 0, still = 0;
    EXPECT_FALSE(FlightWatch::Step(flyTime, still, 10, 0.5f, kStep));
    EXPECT_FALSE(FlightWatch::Step(flyTime, still, 10, 0.5f, kStep));
    EXPECT_NEAR(still, 0.04, 1e-6);
    EXPECT_FALSE(FlightWatch::Step(flyTime, still, 10, 4.0f, kStep));
    EXPECT_EQ(still, 0.0);
    EXPECT_NEAR(flyTime, 0.06, 1e-6) << "the flight's own time runs on";
}

}  // namespace
