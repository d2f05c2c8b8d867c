// The vector helpers against values worked out by hand.

#include "game/base/Function.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

using engine::Ray;
using engine::Vector3;

namespace {

// Runs tables of hand-computed cases through the static vector helpers of Function: rotation,
// angles, the nearest point on a line, one integration step and the launch speed of an arc. A loop
// names the current case with SCOPED_TRACE, so a failure tells which row broke. Some helpers also
// have a form that takes no gravity and reads it from the physics world; those tests set it up
// through WorldGravity, whose lifetime decides which world is current. The arc tests use the
// integration step to fly the computed launch speed.
constexpr float kTol = 1e-4f;
const float kRoot2 = std::sqrt(2.0f);
const float kRoot3 = std::sqrt(3.0f);

// Expected comes first, unlike the usual actual-first order; the last argument widens the
// tolerance where errors add up.
void ExpectNear(Vector3 expected, Vector3 actual, float tol = kTol) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

/// A runtime whose physics world has the given gravity, as a stage sets it.
struct WorldGravity {
    // The runtime member is already built when this body runs, although it is declared below. The
    // physics system goes in before gravity is set, so the value reaches this runtime's world.
    explicit WorldGravity(Vector3 g) {
        engine::PhysicsSystem::Install(runtime);
        engine::Physics::SetGravity(g);
    }
    engine::Runtime runtime;
};

// ---- GetRotateVector ----------------------------------------------------------------------------

struct RotateCase {
    const char* name;
    float angle;
    Vector3 axis;
    Vector3 vector;
    Vector3 expected;
};

TEST(FunctionGetRotateVector, TurnsAboutTheAxisClockwiseLookingAlongIt) {
    // Angles are in degrees. A quarter turn about up takes +z to +x, about forward +x to +y, about
    // right +y to +z. For "length kept", (2, 0, 0) turned 45 about up gives (2 cos 45, 0, -2 sin
    // 45), which is (root 2, 0, -root 2). A zero axis has no direction to normalize, so the vector
    // must come back unchanged.
    const RotateCase cases[] = {
        {"quarter turn about up", 90, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"axis need not be unit", 90, {0, 5, 0}, {0, 0, 1}, {1, 0, 0}},
        {"negative angle", -90, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
        {"half turn", 180, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}},
        {"about forward", 90, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"about right", 90, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"length kept", 45, {0, 1, 0}, {2, 0, 0}, {kRoot2, 0, -kRoot2}},
        {"diagonal axis permutes", 120, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {"full turn", 360, {3, -1, 2}, {1, 2, 3}, {1, 2, 3}},
        {"vector on the axis", 73, {0, 1, 0}, {0, 4, 0}, {0, 4, 0}},
        {"zero axis leaves it", 90, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.expected, Function::GetRotateVector(c.angle, c.axis, c.vector));
    }
}

// ---- GetAngle -----------------------------------------------------------------------------------

struct AngleCase {
    const char* name;
    Vector3 from;
    Vector3 to;
    float expected;
};

TEST(FunctionGetAngle, TwoDirectionsGiveTheUnsignedAngle) {
    // Lengths must not matter, only directions: for "obtuse" the cosine is -1 / (1 * 2) = -0.5, so
    // 120 degrees. A zero vector has no direction and gives 0 where a plain division would give
    // NaN.
    const AngleCase cases[] = {
        {"perpendicular", {1, 0, 0}, {0, 1, 0}, 90}, {"same", {1, 0, 0}, {3, 0, 0}, 0},
        {"opposite", {1, 0, 0}, {-2, 0, 0}, 180},    {"diagonal", {1, 0, 0}, {1, 1, 0}, 45},
        {"obtuse", {1, 0, 0}, {-1, kRoot3, 0}, 120}, {"zero vector", {0, 0, 0}, {1, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.expected, Function::GetAngle(c.from, c.to), kTol);
    }
}

struct FullAngleCase {
    const char* name;
    Vector3 current;
    float expected;
};

TEST(FunctionGetAngle, FourArgumentsGiveTheFullCircleFromStandard) {
    // Swing about a bar at (0, 5, 0): 0 hanging straight down, counting up on the +z side.
    const Vector3 origin{0, 5, 0};
    const Vector3 standard{0, -1, 0};
    // Chooses the half of the circle. With "up and back" the arm from the origin is (0, 1, -1),
    // 135 degrees from straight down but against forward, so the result is 360 - 135 = 225. An arm
    // with no part along forward keeps its plain angle, so straight up is 180 and (3, 0, 0) is 90.
    const Vector3 forward{0, 0, 1};
    const FullAngleCase cases[] = {
        {"hanging down", {0, 4, 0}, 0},
        {"forward side", {0, 5, 1}, 90},
        {"back side", {0, 5, -1}, 270},
        {"straight up, no side", {0, 7, 0}, 180},
        {"up and forward", {0, 6, 1}, 135},
        {"up and back", {0, 6, -1}, 225},
        {"just past down on the back side", {0, 4, -0.1f}, 360.0f - 5.7105931f},
        {"off the plane counts as its projection on forward", {3, 5, 0}, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance is ten times the usual one.
        EXPECT_NEAR(c.expected, Function::GetAngle(c.current, origin, standard, forward), 1e-3f);
    }
}

// ---- ClosestPointInLine -------------------------------------------------------------------------

struct ClosestCase {
    const char* name;
    Ray ray;
    Vector3 point;
    Vector3 expected;
};

TEST(FunctionClosestPointInLine, GivesTheFootOfThePerpendicular) {
    // The line runs both ways from the ray's origin, so a point behind it gives a foot at -2 and
    // is not clamped to the origin. For "offset origin" the point is (4, 2, -3) from the origin, 2
    // of it along +y, hence (1, 3, 1). The diagonal row fails if the direction is used without
    // normalizing: the foot would come out as (2, 2, 0).
    const ClosestCase cases[] = {
        {"above the line", Ray({0, 0, 0}, {1, 0, 0}), {3, 4, 0}, {3, 0, 0}},
        {"behind the origin", Ray({0, 0, 0}, {1, 0, 0}), {-2, 5, 1}, {-2, 0, 0}},
        {"offset origin", Ray({1, 1, 1}, {0, 1, 0}), {5, 3, -2}, {1, 3, 1}},
        {"diagonal line", Ray({0, 0, 0}, {1, 1, 0}), {2, 0, 0}, {1, 1, 0}},
        {"point on the line", Ray({0, 2, 0}, {0, 0, -1}), {0, 2, 7}, {0, 2, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.expected, Function::ClosestPointInLine(c.ray, c.point));
    }
}

// ---- Heuns --------------------------------------------------------------------------------------

struct HeunCase {
    const char* name;
    float timeStep;
    Vector3 pos;
    Vector3 vel;
    Vector3 gravity;
    Vector3 expectedPos;
    Vector3 expectedVel;
};

TEST(FunctionHeuns, OneStepUnderConstantGravity) {
    const Vector3 g10{0, -10, 0};
    // The position moves by the mean of the old and new velocity, which is exact under constant
    // gravity. For "default gravity", two seconds take the upward speed from 4 to 4 - 19.6 =
    // -15.6; the mean is -5.8, so y ends at -11.6.
    const HeunCase cases[] = {
        {"zero step changes nothing", 0, {1, 2, 3}, {4, 5, 6}, g10, {1, 2, 3}, {4, 5, 6}},
        {"up to the top", 1, {0, 0, 0}, {0, 10, 0}, g10, {0, 5, 0}, {0, 0, 0}},
        {"half second", 0.5f, {1, 2, 3}, {2, 0, -4}, g10, {2, 0.75f, 1}, {2, -5, -4}},
        {"default gravity", 2, {0, 0, 0}, {3, 4, 0}, {0, -9.8f, 0}, {6, -11.6f, 0}, {3, -15.6f, 0}},
        {"sideways gravity", 1, {0, 0, 0}, {0, 0, 0}, {2, 0, -4}, {1, 0, -2}, {2, 0, -4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 pos, vel;
        Function::Heuns(c.timeStep, c.pos, c.vel, c.gravity, pos, vel);
        ExpectNear(c.expectedPos, pos);
        ExpectNear(c.expectedVel, vel);
    }
}

TEST(FunctionHeuns, StepsInPlaceAndMatchTheClosedFormOverManySteps) {
    // The ragdoll's tracking step advances its own state in place, 0.02 s at a time.
    Vector3 pos{1, 0, 0};
    Vector3 vel{2, 10, 0};
    // pos and vel are both input and output here, so the step must not use an overwritten velocity
    // as the old one. Fifty steps make one second: x = 1 + 2 = 3, y = 10 - 5 = 5, and the upward
    // speed is down to 0.
    for (int i = 0; i < 50; ++i) Function::Heuns(0.02f, pos, vel, {0, -10, 0}, pos, vel);
    ExpectNear({3, 5, 0}, pos, 1e-3f);
    ExpectNear({2, 0, 0}, vel, 1e-3f);
}

TEST(FunctionHeuns, WorldGravityFormReadsTheInstalledGravity) {
    Vector3 pos, vel;
    // No runtime has been made in this test yet, so this form must also work without one.
    Function::Heuns(1, {0, 0, 0}, {0, 0, 0}, pos, vel);
    ExpectNear({0, -9.8f, 0}, vel);  // the default before a stage sets its own

    WorldGravity moon({0, -1.6f, 0});
    Function::Heuns(1, {0, 0, 0}, {0, 0, 0}, pos, vel);
    // One second from rest falls half of 1.6.
    ExpectNear({0, -0.8f, 0}, pos);
    ExpectNear({0, -1.6f, 0}, vel);
}

// ---- CalculatePerfectSpeed ----------------------------------------------------------------------

struct SpeedCase {
    const char* name;
    Vector3 start;
    Vector3 highest;
    Vector3 dest;
    Vector3 expected;
};

TEST(FunctionCalculatePerfectSpeed, LaunchVelocityOfTheArc) {
    // The upward speed is sqrt(2gh), with h measured from the midpoint between start and
    // destination, and the sideways speed covers the distance in twice the rise time. For "along
    // +x", h = 5 gives 10 up and 1 s to the top, so 10 units in 2 s is 5. The raised row has its
    // midpoint at 2, so 7 - 2 is again 5. Only the y of highest counts; 99 and -99 are there to
    // show it.
    const SpeedCase cases[] = {
        {"along +x", {0, 0, 0}, {0, 5, 0}, {10, 0, 0}, {5, 10, 0}},
        {"along -x", {0, 0, 0}, {0, 5, 0}, {-10, 0, 0}, {-5, 10, 0}},
        {"along -z", {0, 0, 0}, {0, 5, 0}, {0, 0, -10}, {0, 10, -5}},
        {"x and z apart, offset start", {1, 2, 3}, {99, 7, -99}, {7, 2, 11}, {3, 10, 4}},
        {"height above the raised midpoint", {0, 0, 0}, {0, 7, 0}, {10, 4, 0}, {5, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.expected,
                   Function::CalculatePerfectSpeed(c.start, c.highest, c.dest, {0, -10, 0}));
    }
}

TEST(FunctionCalculatePerfectSpeed, FlightLandsOnTheDestinationAtTheStartHeight) {
    const Vector3 start{1, 2, 3}, dest{-5, 2, 9}, highest{0, 6.5f, 0};
    const Vector3 g{0, -9.8f, 0};
    const Vector3 v = Function::CalculatePerfectSpeed(start, highest, dest, g);
    // Time to the top, when gravity has used up the upward speed: h = 4.5 gives about 9.39, so
    // about 0.96 s.
    const float tTop = v.y / 9.8f;
    Vector3 top, topVel, end, endVel;
    Function::Heuns(tTop, start, v, g, top, topVel);
    // Landing at twice the rise time holds because start and destination share the height 2. One
    // long step is enough, as the step is exact under constant gravity.
    Function::Heuns(2 * tTop, start, v, g, end, endVel);
    EXPECT_NEAR(6.5f, top.y, kTol);
    ExpectNear({-5, 2, 9}, end, 1e-3f);
}

TEST(FunctionCalculatePerfectSpeed, NoArcGivesZeroInsteadOfNaN) {
    // With h = 0 the flight time is zero and the sideways speed would be a division by zero; with
    // h = -3 the square root has a negative argument. Both must give the zero vector.
    const SpeedCase cases[] = {
        {"top at the midpoint", {0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}},
        {"top below the midpoint", {0, 0, 0}, {0, -3, 0}, {10, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 v = Function::CalculatePerfectSpeed(c.start, c.highest, c.dest, {0, -10, 0});
        EXPECT_TRUE(v.IsFinite());
        ExpectNear(c.expected, v);
    }
    // Gravity that points up never brings the body back down, so there is no arc here either.
    const Vector3 up = Function::CalculatePerfectSpeed({0, 0, 0}, {0, 5, 0}, {10, 0, 0}, {0, 3, 0});
    EXPECT_TRUE(up.IsFinite());
    ExpectNear({0, 0, 0}, up);
}

TEST(FunctionCalculatePerfectSpeed, WorldGravityFormReadsTheCurrentRuntimesWorld) {
    WorldGravity g10({0, -10, 0});
    ExpectNear({5, 10, 0}, Function::CalculatePerfectSpeed({0, 0, 0}, {0, 5, 0}, {10, 0, 0}));
    {
        WorldGravity g40({0, -40, 0});  // another stage's world, current while it lives
        // Four times the gravity doubles the upward speed to sqrt(2 * 40 * 5) = 20 and halves the
        // flight to 1 s, so the sideways speed doubles to 10.
        ExpectNear({10, 20, 0}, Function::CalculatePerfectSpeed({0, 0, 0}, {0, 5, 0}, {10, 0, 0}));
    }
    // The inner runtime is gone, and the outer one must be current again with its own gravity.
    ExpectNear({5, 10, 0}, Function::CalculatePerfectSpeed({0, 0, 0}, {0, 5, 0}, {10, 0, 0}));
}

}  // namespace
