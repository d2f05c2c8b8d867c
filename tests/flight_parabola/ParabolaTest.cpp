// The aim line's curves against values worked out by hand: the parabola through three points in
// a plane and in space, its vertex, its points by length and by time, and the point sets that
// have no proper parabola (shared x values, points on one line, points in one place).

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/flight/Parabola2D.h"
#include "game/flight/Parabola3D.h"
#include "game/flight/ParabolaFly.h"
#include "tests/math/MathTestUtil.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Checks the curves against coefficients and points worked out by hand, from the plane curve up to
// the timed flight. Parabola2D is tested on three plane points or given coefficients, Parabola3D
// on three space points that it reduces to such a plane curve, and ParabolaFly on scene objects
// whose positions it reads at each refresh. Positions are asked for by a fraction of the way, or
// by a time that the flight relates to its duration. Degenerate point sets run through the same
// calls, and there the results must above all stay finite.
constexpr float kTol = 1e-4f;

// Uses EXPECT rather than ASSERT, so a bad coefficient is printed with the others and the calling
// test still goes on.
void ExpectFinite(const Parabola2D& p) {
    EXPECT_TRUE(std::isfinite(p.a()) && std::isfinite(p.b()) && std::isfinite(p.c()))
        << p.a() << " " << p.b() << " " << p.c();
    EXPECT_TRUE(p.E().IsFinite()) << p.E();
    EXPECT_TRUE(std::isfinite(p.Length()));
}

// ---- Parabola2D ---------------------------------------------------------------------------------

struct ThreePointCase {
    const char* name;
    Vector2 A, B, C;
    float a, b, c;
    Vector2 E;
    // The straight distance from A to C, not the length of the arc: the straight line from (0, 1)
    // to (2, 3) gives √8, and the arch from (0, 0) to (2, 0) gives 2.
    float length;
};

// The row with ends at other heights can be checked by hand: with -1, 3, 0 the turning point is at
// x = 3/2, where the value is -2.25 + 4.5 = 2.25.
TEST(Parabola2D, ThroughThreePointsGivesCoefficientsVertexAndLength) {
    const ThreePointCase cases[] = {
        {"arch", {0, 0}, {1, 1}, {2, 0}, -1, 2, 0, {1, 1}, 2},
        {"wider arch", {0, 0}, {2, 2}, {4, 0}, -0.5f, 2, 0, {2, 2}, 4},
        {"valley", {-1, 1}, {0, 0}, {1, 1}, 1, 0, 0, {0, 0}, 2.0f},
        {"shifted up", {0, 3}, {1, 4}, {2, 3}, -1, 2, 3, {1, 4}, 2},
        {"ends at other heights", {0, 0}, {1, 2}, {3, 0}, -1, 3, 0, {1.5f, 2.25f}, 3},
        {"points in any order of x", {2, 0}, {1, 1}, {0, 0}, -1, 2, 0, {1, 1}, 2},
        // a = 0: no vertex, so E is the line's point at x = 0.
        {"straight line", {0, 1}, {1, 2}, {2, 3}, 0, 1, 1, {0, 1}, std::sqrt(8.0f)},
        {"flat line", {0, 5}, {1, 5}, {3, 5}, 0, 0, 5, {0, 5}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Parabola2D p(c.A, c.B, c.C);
        EXPECT_NEAR(p.a(), c.a, kTol);
        EXPECT_NEAR(p.b(), c.b, kTol);
        EXPECT_NEAR(p.c(), c.c, kTol);
        EXPECT_NEAR(p.E().x, c.E.x, kTol);
        EXPECT_NEAR(p.E().y, c.E.y, kTol);
        EXPECT_NEAR(p.Length(), c.length, kTol);
        // Putting the three points back in checks the coefficients together, independently of the
        // expected values in the row.
        for (Vector2 q : {c.A, c.B, c.C}) EXPECT_NEAR(p.f(q.x), q.y, kTol) << "at x " << q.x;
    }
}

// With given coefficients there are no end points to measure between, so the length is returned as
// passed in. At x = 3 the arch gives -9 + 6 = -3.
TEST(Parabola2D, FromCoefficientsKeepsTheGivenLengthAndFindsTheVertex) {
    const Parabola2D arch(-1, 2, 0, 7);
    EXPECT_NEAR(arch.E().x, 1, kTol);
    EXPECT_NEAR(arch.E().y, 1, kTol);
    EXPECT_EQ(arch.Length(), 7);
    EXPECT_NEAR(arch.f(3), -3, kTol);

    const Parabola2D line(0, 2, 1, 4);
    EXPECT_EQ(line.E(), Vector2(0, 1)) << "a line has no vertex: its point at x = 0";
    EXPECT_NEAR(line.f(2), 5, kTol);
}

TEST(Parabola2D, SharedXValuesAreMovedApartByTheFixedNudges) {
    const Parabola2D p({0, 0}, {0, 1}, {2, 0});
    ExpectFinite(p);
    // Moved to x = 0.00001, 0.00002 and 2.00003: the curve passes through the moved points.
    EXPECT_NEAR(p.Length(), 2.00002f, 1e-5f);
    // Coefficients near 1e5 cancel at x = 2 to within float precision (a few hundredths).
    EXPECT_NEAR(p.f(0.00001f), 0, 1e-3f);
    // The first coefficient is near -50000 and the second near 100000, so two terms of about
    // 200000 cancel here. Floats of that size are 1/64 apart, which is why this tolerance is much
    // wider than the one at the first point.
    EXPECT_NEAR(p.f(2.00003f), 0, 0.05f);
    EXPECT_GT(p.f(0.00002f), 0.5f) << "the very steep curve reaches up to the middle point";
}

TEST(Parabola2D, PointsTheNudgeCannotSeparateGiveALineNotNaN) {
    // At x = 1000 a float cannot hold the nudges: the x values stay equal, and the curve is the
    // line through the first and the last point (here level, as they share x too).
    const Parabola2D shared({1000, 1}, {0, 5}, {1000, 3});
    ExpectFinite(shared);
    EXPECT_EQ(shared.a(), 0);
    // The line keeps the first point's height of 1 and passes by the middle point (0, 5).
    EXPECT_NEAR(shared.f(0), 1, kTol);

    const Parabola2D stacked({1000, 0}, {1000, 1}, {1000, 2});
    ExpectFinite(stacked);
    EXPECT_EQ(stacked.a(), 0);

    // At x = 0 the nudges do separate them: very steep, but finite.
    ExpectFinite(Parabola2D({0, 0}, {0, 1}, {0, 2}));
}

// ---- Parabola3D ---------------------------------------------------------------------------------

TEST(Parabola3D, ArchInAVerticalPlaneByHand) {
    // The chord from A to C lies on the x axis, so the plane curve's x is simply the distance from
    // A and its value is the height.
    const Parabola3D p({0, 0, 0}, {2, 2, 0}, {4, 0, 0});
    EXPECT_NEAR(p.Length(), 2 * std::sqrt(8.0f), kTol);
    EXPECT_FALSE(p.tooClose());
    // An ASSERT, because the lines below dereference the result and a curve without points has
    // none.
    ASSERT_TRUE(p.parabola2D());
    EXPECT_NEAR(p.parabola2D()->a(), -0.5f, kTol);
    EXPECT_NEAR(p.parabola2D()->b(), 2, kTol);
    EXPECT_NEAR(p.parabola2D()->c(), 0, kTol);
    EXPECT_NEAR(p.parabola2D()->E().x, 2, kTol);
    EXPECT_NEAR(p.parabola2D()->E().y, 2, kTol);
    EXPECT_TRUE(mathtest::Near({0, 2, 0}, p.h()));

    // The percent is a fraction of the chord and may leave 0 to 1: 1.25 of 4 is x = 5, where -0.5
    // · 25 + 2 · 5 = -2.5. The curve goes on past both ends.
    const struct {
        float percent;
        Vector3 expected;
    } points[] = {
        {0, {0, 0, 0}}, {0.25f, {1, 1.5f, 0}},  {0.5f, {2, 2, 0}},
        {1, {4, 0, 0}}, {1.25f, {5, -2.5f, 0}}, {-0.25f, {-1, -2.5f, 0}},
    };
    for (const auto& q : points) {
        SCOPED_TRACE(q.percent);
        EXPECT_TRUE(mathtest::Near(q.expected, p.GetPositionAtLength(q.percent)));
    }
}

/// The fraction of the way from A to C at which the curve passes B's foot on the chord.
float FootPercent(Vector3 A, Vector3 B, Vector3 C) {
    const Vector3 chord = C - A;
    // For the aim arc along z this is 18 / 36 = 0.5, for B beyond C's foot 24 / 16 = 1.5, and for
    // B behind A's foot -4 / 16 = -0.25. A and C must differ, or it divides by zero.
    return Vector3::Dot(B - A, chord) / chord.sqrMagnitude();
}

TEST(Parabola3D, PassesThroughAllThreePointsInAnyPlane) {
    const struct {
        const char* name;
        Vector3 A, B, C;
    } cases[] = {
        {"aim arc along z", {0, 1, 0}, {0, 4, 3}, {0, 1, 6}},
        {"tilted plane, landing lower", {1, 2, 3}, {2, 6, 5}, {4, -1, 8}},
        {"apex off the middle", {0, 0, 0}, {1, 3, 1}, {6, 0, 6}},
        {"B beyond C's foot", {0, 0, 0}, {6, 2, 0}, {4, 0, 0}},
        {"B behind A's foot", {0, 0, 0}, {-1, 2, 0}, {4, 0, 0}},
        {"B under the chord", {0, 0, 0}, {2, -1, 1}, {4, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Parabola3D p(c.A, c.B, c.C);
        EXPECT_FALSE(p.tooClose());
        EXPECT_TRUE(mathtest::Near(c.A, p.GetPositionAtLength(0)));
        EXPECT_TRUE(mathtest::Near(c.B, p.GetPositionAtLength(FootPercent(c.A, c.B, c.C)), 2e-3f));
        EXPECT_TRUE(mathtest::Near(c.C, p.GetPositionAtLength(1)));
        // In space the length is that of the polyline A-B-C, unlike the plane curve's distance
        // between its ends.
        EXPECT_NEAR(p.Length(), Vector3::Distance(c.A, c.B) + Vector3::Distance(c.B, c.C), kTol);
        // The row with B under the chord matters most here: a direction fixed to point upwards
        // would pass the other rows and fail this one.
        EXPECT_GT(Vector3::Dot(p.h(), c.B - c.A), 0) << "h points from the chord towards B";
    }
}

// B has no distance from the chord, so there is no direction to bend in; the curve must still run
// evenly along the line, also before A and after C.
TEST(Parabola3D, MiddlePointOnTheChordGivesTheStraightLine) {
    const Parabola3D p({0, 0, 0}, {1, 1, 1}, {3, 3, 3});
    EXPECT_TRUE(mathtest::Near({0, 0, 0}, p.h()));
    for (float percent : {-0.5f, 0.0f, 0.5f, 1.0f, 2.0f})
        EXPECT_TRUE(mathtest::Near(Vector3(3, 3, 3) * percent, p.GetPositionAtLength(percent)));
}

TEST(Parabola3D, PointsInOnePlaceGiveASoundCurveWithoutNaN) {
    const struct {
        const char* name;
        Vector3 A, B, C;
        // True in the rows where A and C coincide, even with B 2 units to the side. B sharing a
        // place with just one end leaves a usable chord, and the curve is then that straight
        // chord.
        bool tooClose;
        float percent;  // where the curve should be at `at`
        Vector3 at;
    } cases[] = {
        {"all three in one place", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, true, 0.5f, {1, 2, 3}},
        {"A and B in one place", {0, 0, 0}, {0, 0, 0}, {4, 0, 0}, false, 0.5f, {2, 0, 0}},
        {"B and C in one place", {0, 0, 0}, {4, 0, 0}, {4, 0, 0}, false, 0.5f, {2, 0, 0}},
        // No chord: a throw of no width goes up to B's height and comes back down.
        {"A and C in one place, B above", {0, 0, 0}, {0, 3, 0}, {0, 0, 0}, true, 0.5f, {0, 3, 0}},
        {"A and C in one place, B aside", {0, 0, 0}, {2, 3, 0}, {0, 0, 0}, true, 0.5f, {0, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Parabola3D p(c.A, c.B, c.C);
        EXPECT_EQ(p.tooClose(), c.tooClose);
        EXPECT_TRUE(p.h().IsFinite());
        ASSERT_TRUE(p.parabola2D());
        ExpectFinite(*p.parabola2D());
        for (float percent : {-1.0f, 0.0f, 0.3f, 1.0f, 2.5f})
            EXPECT_TRUE(p.GetPositionAtLength(percent).IsFinite()) << percent;
        EXPECT_TRUE(mathtest::Near(c.A, p.GetPositionAtLength(0)));
        EXPECT_TRUE(mathtest::Near(c.C, p.GetPositionAtLength(1)));
        // With B aside at (2, 3, 0) the curve still rises straight above A to (0, 3, 0): B's
        // height counts, its sideways offset does not.
        EXPECT_TRUE(mathtest::Near(c.at, p.GetPositionAtLength(c.percent)));
    }
    // B's foot shares C's x: the nudged 2D points carry a steep curve, but a finite one.
    const Parabola3D aboveC({0, 0, 0}, {4, 3, 0}, {4, 0, 0});
    // B's foot and C both lie 4 along the chord, so the plane points share an x value and depend
    // on the nudges to give a curve at all.
    ExpectFinite(*aboveC.parabola2D());
    for (float percent : {0.0f, 0.5f, 1.0f, 1.5f})
        EXPECT_TRUE(aboveC.GetPositionAtLength(percent).IsFinite()) << percent;
}

TEST(Parabola3D, NearlyVerticalPointsRunThroughTheirHeightsAndEndAtC) {
    // Up 5, back down to 2: B lies 5/8 of the way along the polyline.
    const Parabola3D p({0, 0, 0}, {0.05f, 5, 0}, {0.08f, 2, 0.02f});
    // The horizontal steps are 0.05 from A to B and about 0.036 from B to C, both under 0.1.
    EXPECT_TRUE(p.tooClose());
    EXPECT_TRUE(mathtest::Near(Vector3::up, p.h()));
    EXPECT_TRUE(mathtest::Near({0, 0, 0}, p.GetPositionAtLength(0)));
    // In this case the percent counts along the polyline, not the chord: B is at about 5/8 =
    // 0.625, whereas its foot on the chord would give about 2.5.
    EXPECT_NEAR(p.GetPositionAtLength(Vector3::Distance({0, 0, 0}, {0.05f, 5, 0}) / p.Length()).y,
                5, 1e-3f);
    EXPECT_TRUE(mathtest::Near({0.08f, 2, 0.02f}, p.GetPositionAtLength(1)));
    EXPECT_LT(p.GetPositionAtLength(1.2f).y, 2) << "beyond C it keeps falling";

    // One horizontal step of 0.1 or more is enough for the normal case.
    EXPECT_FALSE(Parabola3D({0, 0, 0}, {0.12f, 5, 0}, {0.12f, 2, 0}).tooClose());
    // Here the wide step lies between B and C, in the line above between A and B; either one is
    // enough.
    EXPECT_FALSE(Parabola3D({0, 0, 0}, {0, 5, 0}, {0.12f, 2, 0}).tooClose());
}

TEST(Parabola3D, NoPointsIsTheOriginEverywhere) {
    const Parabola3D p;
    // Empty until points are given, so callers must test it before dereferencing.
    EXPECT_FALSE(p.parabola2D());
    EXPECT_EQ(p.Length(), 0);
    EXPECT_TRUE(mathtest::Near({0, 0, 0}, p.GetPositionAtLength(0.7f)));
}

TEST(Parabola3D, SetRebuildsTheCurve) {
    Parabola3D p({0, 0, 0}, {2, 2, 0}, {4, 0, 0});
    // The new points lie in the yz plane while the old ones lay in the xy plane, so anything kept
    // from the old direction or chord would show at the half-way point.
    p.Set({0, 0, 0}, {0, 4, 4}, {0, 0, 8});
    EXPECT_TRUE(mathtest::Near({0, 0, 8}, p.C()));
    EXPECT_TRUE(mathtest::Near({0, 4, 4}, p.GetPositionAtLength(0.5f)));
    EXPECT_NEAR(p.Length(), 2 * std::sqrt(32.0f), kTol);
}

// ---- ParabolaFly --------------------------------------------------------------------------------

/// The aim's three route objects in a live scene.
class ParabolaFlyTest : public testing::Test {
protected:
    engine::Transform* Place(const char* name, Vector3 position) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        return go->transform();
    }
    // Must stay declared before the three transforms: their initialisers create game objects, and
    // members are initialised in the order they are declared.
    engine::Runtime runtime_;
    // The same arch as in the test worked out by hand above, so its known points serve as expected
    // positions here.
    engine::Transform* start_ = Place("Start", {0, 0, 0});
    engine::Transform* highest_ = Place("Highest", {2, 2, 0});
    engine::Transform* landing_ = Place("Landing", {4, 0, 0});
};

TEST_F(ParabolaFlyTest, SpeedOneRunsThePolylineLengthInSecondsAndEndsAtC) {
    ParabolaFly fly({start_, highest_, landing_});
    EXPECT_EQ(fly.Points()[0].get(), start_);
    EXPECT_EQ(fly.Points()[2].get(), landing_);
    EXPECT_EQ(fly.GetDuration(), 0) << "nothing is read until refreshed";
    fly.RefreshTransforms(1);
    EXPECT_NEAR(fly.GetDuration(), 2 * std::sqrt(8.0f), kTol);
    EXPECT_EQ(fly.Length(), fly.parabolas().Length());
    // At speed 1 the duration equals the length, so the length can stand in for the time of
    // arrival.
    EXPECT_TRUE(mathtest::Near({4, 0, 0}, fly.GetPositionAtTime(fly.Length())));
    EXPECT_TRUE(mathtest::Near({2, 2, 0}, fly.GetPositionAtTime(fly.GetDuration() / 2)));
    // A time past the end is not clamped: 1.25 of the duration gives the same point (5, -2.5, 0)
    // as 1.25 of the chord.
    EXPECT_TRUE(mathtest::Near({5, -2.5f, 0}, fly.GetPositionAtTime(fly.GetDuration() * 1.25f)));
}

TEST_F(ParabolaFlyTest, SpeedDividesTheDurationAndNonPositiveSpeedCountsAsOne) {
    ParabolaFly fly({start_, highest_, landing_});
    const float length = 2 * std::sqrt(8.0f);
    // The length is about 5.66, so speed 2 takes about 2.83 s and speed 0.5 about 11.3 s. Zero,
    // negative and NaN speeds fall back to 1, which keeps the duration finite and positive.
    const struct {
        float speed, duration;
    } cases[] = {{2, length / 2}, {0.5f, length * 2}, {0, length}, {-3, length}, {NAN, length}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        fly.RefreshTransforms(c.speed);
        EXPECT_NEAR(fly.GetDuration(), c.duration, kTol);
        EXPECT_TRUE(mathtest::Near({4, 0, 0}, fly.GetPositionAtTime(c.duration)));
    }
}

// Moving the objects alone changes nothing, since positions are taken from the curve built at the
// last refresh.
TEST_F(ParabolaFlyTest, RefreshReadsTheObjectsWhereTheyAreNow) {
    ParabolaFly fly({start_, highest_, landing_});
    fly.RefreshTransforms(1);
    landing_->SetPosition({8, 0, 0});
    highest_->SetPosition({4, 4, 0});
    EXPECT_TRUE(mathtest::Near({4, 0, 0}, fly.GetPositionAtTime(fly.GetDuration())))
        << "not before a refresh";
    fly.RefreshTransforms(1);
    EXPECT_TRUE(mathtest::Near({8, 0, 0}, fly.GetPositionAtTime(fly.GetDuration())));
}

TEST_F(ParabolaFlyTest, AMissingObjectLeavesTheCurveAsItWas) {
    ParabolaFly fly({start_, highest_, landing_});
    fly.RefreshTransforms(1);
    const float duration = fly.GetDuration();
    engine::DestroyImmediate(highest_->gameObject());
    EXPECT_EQ(fly.Points()[1].get(), nullptr);
    // Landing is still there and has moved, but the refresh must not take it in alone: one missing
    // object leaves the whole curve as it was, so old and new points are not mixed.
    landing_->SetPosition({9, 0, 0});
    fly.RefreshTransforms(1);
    EXPECT_EQ(fly.GetDuration(), duration);
    EXPECT_TRUE(mathtest::Near({4, 0, 0}, fly.GetPositionAtTime(duration)));

    // A flight built without objects accepts a refresh too and stays at the origin with no
    // duration.
    ParabolaFly none;
    none.RefreshTransforms(1);
    EXPECT_EQ(none.GetDuration(), 0);
    EXPECT_TRUE(mathtest::Near({0, 0, 0}, none.GetPositionAtTime(3)));
}

TEST_F(ParabolaFlyTest, ACurveOfNoLengthStaysAtItsStart) {
    highest_->SetPosition({0, 0, 0});
    landing_->SetPosition({0, 0, 0});
    ParabolaFly fly({start_, highest_, landing_});
    fly.RefreshTransforms(1);
    // With a duration of 0, dividing a time by it would give NaN or infinity, so the times below,
    // 0 among them, must still give the start.
    EXPECT_EQ(fly.GetDuration(), 0);
    for (float t : {0.0f, 0.5f, 10.0f})
        EXPECT_TRUE(mathtest::Near({0, 0, 0}, fly.GetPositionAtTime(t)));
}

}  // namespace
