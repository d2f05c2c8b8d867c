/*
 * Fixes the rotation conventions of Quaternion: signs of the axes, order of the Euler angles,
 * order of multiplication, and what degenerate input gives. Euler results are compared with
 * single-axis rotations and matrices, so an error in one formula does not confirm itself. Since q
 * and -q are the same rotation and different Euler triples can describe it, rotations are mostly
 * compared by how they turn the axes, not by components. That comparison ignores length, so unit
 * length is checked on its own where it matters.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/math/Math.h"

using namespace engine;
using mathtest::AngleDiff;
using mathtest::Near;
using mathtest::SameRotation;

namespace {

// Reference composition from single-axis rotations: z first, then x, then y.
Quaternion EulerReference(Vector3 e) {
    // A product applies its right operand first, so the roll about forward stands last and the yaw
    // first.
    return Quaternion::AngleAxis(e.y, Vector3::up) * Quaternion::AngleAxis(e.x, Vector3::right) *
           Quaternion::AngleAxis(e.z, Vector3::forward);
}

TEST(Quaternion, EulerAxesAndOrder) {
    struct Case {
        Vector3 euler, input, expected;
    };
    // Single-axis rows fix the signs, and combined rows fix the order. For {90, 90, 0} the pitch
    // turns up into forward and the yaw turns forward into right; with yaw first, up would stay
    // put and then end at forward.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},  // yaw right
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{0, 180, 0}, Vector3::forward, Vector3::back},
        {{90, 0, 0}, Vector3::forward, Vector3::down},  // pitch nose down
        {{-90, 0, 0}, Vector3::forward, Vector3::up},
        {{90, 0, 0}, Vector3::up, Vector3::forward},
        {{0, 0, 90}, Vector3::right, Vector3::up},  // roll counter-clockwise seen from behind
        {{0, 0, 90}, Vector3::up, Vector3::left},
        // Combined angles distinguish the order: z first, then x, then y.
        {{90, 90, 0}, Vector3::up, Vector3::right},
        {{0, 90, 90}, Vector3::right, Vector3::up},
        {{90, 0, 90}, Vector3::right, Vector3::forward},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected))
            << "Euler" << c.euler << " * " << c.input;
        // The overload with three floats must agree with the one that takes a vector.
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z) * c.input, c.expected));
    }
}

TEST(Quaternion, EulerMatchesYawTimesPitchTimesRoll) {
    // Some triples go past a full turn or sit near vertical pitch, so reducing the angles must not
    // change the rotation.
    const Vector3 triples[] = {{30, 45, 60}, {-20, 170, 10},   {89, 10, -40},  {123, -321, 45},
                               {0, 0, 0},    {360, 720, -360}, {-179, 1, 181}, {45, 0, 270}};
    for (Vector3 e : triples) {
        Quaternion q = Quaternion::Euler(e);
        EXPECT_TRUE(SameRotation(q, EulerReference(e), 1e-3f)) << e;
        // SameRotation would accept a quaternion of another length, so the unit length needs this
        // check.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        // Ry * Rx * Rz as matrices gives the same transform.
        Matrix4x4 m = Matrix4x4::Rotate(Quaternion::AngleAxis(e.y, Vector3::up)) *
                      Matrix4x4::Rotate(Quaternion::AngleAxis(e.x, Vector3::right)) *
                      Matrix4x4::Rotate(Quaternion::AngleAxis(e.z, Vector3::forward));
        Vector3 v(0.3f, -0.5f, 0.8f);
        EXPECT_TRUE(Near(m.MultiplyVector(v), q * v));
    }
}

TEST(Quaternion, EulerAnglesReadBackInCanonicalRange) {
    struct Case {
        Vector3 set, read;
    };
    // Pitch reads back within 90 degrees of level, so 100 becomes 80 with yaw and roll both turned
    // by 180. Negative angles come back with 360 added.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},     {{-10, -20, -30}, {350, 340, 330}},
        {{0, 0, 0}, {0, 0, 0}},           {{45, 400, 0}, {45, 40, 0}},
        {{100, 0, 0}, {80, 180, 180}},  // pitch past vertical is read back as the same rotation
        {{0, 0, 359.5f}, {0, 0, 359.5f}}, {{-0.001f, 0, 0}, {359.999f, 0, 0}},
        {{89, 30, 60}, {89, 30, 60}},
    };
    for (const auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.set).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f) << c.set;
            // A tiny negative angle such as -1e-6 rounds to exactly 360 in float once 360 is
            // added, which would break the half-open range.
            EXPECT_LT(e[i], 360.0f) << c.set;
            // The difference is taken modulo 360, so 359.9999 counts as close to 0; the two checks
            // above cover the range itself.
            EXPECT_LT(AngleDiff(e[i], c.read[i]), 2e-3f) << c.set << " read " << e;
        }
    }
}

TEST(Quaternion, EulerAnglesRoundTripIncludingGimbalLock) {
    std::vector<Quaternion> rotations;
    // Near a pitch of 90 or -90, yaw and roll turn about almost the same axis, and small errors in
    // the pitch upset both. The values sit at the pole, just beside it and just past it.
    for (float x : {90.0f, -90.0f, 89.99f, 89.9f, -89.95f, 270.0f, 90.001f})
        for (float y : {0.0f, 37.0f, -120.0f})
            for (float z : {0.0f, 15.0f, 200.0f}) rotations.push_back(Quaternion::Euler(x, y, z));
    // A fixed seed keeps the random rotations the same in each run.
    RandomStream rng(7);
    for (int i = 0; i < 500; ++i) rotations.push_back(rng.rotationUniform());
    for (Quaternion q : rotations) {
        Vector3 e = q.eulerAngles();
        // Compares the rebuilt rotation, not the angles, because near the pole different triples
        // give the same rotation.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.002f)) << q << " read " << e;
    }
    // Exactly at the pole the roll is folded into the yaw.
    Vector3 e = Quaternion::Euler(90, 30, 10).eulerAngles();
    EXPECT_NEAR(e.x, 90, 0.01f);
    EXPECT_NEAR(e.z, 0, 0.01f);
    // At pitch 90 only yaw minus roll has an effect, so 30 and 10 read back as yaw 20 with roll 0.
    EXPECT_LT(AngleDiff(e.y, 20), 0.02f);
}

TEST(Quaternion, MultiplicationAppliesRightOperandFirst) {
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up);
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right);
    // The pitch takes forward to down, which the yaw about up leaves alone. In the other order the
    // yaw takes forward to right, which the pitch about right leaves alone.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
    Vector3 v(1, 2, 3);
    EXPECT_TRUE(Near((yaw * pitch) * v, yaw * (pitch * v)));
    Quaternion q = Quaternion::Euler(12, 34, 56);
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
    EXPECT_TRUE(Near(Quaternion() * v, v));  // default is identity
}

TEST(Quaternion, AngleAxisAndBack) {
    struct Case {
        float angle;
        Vector3 axis;
    };
    // The axis need not have unit length. An angle of 300 must not come back as 60 about the
    // opposite axis. For 0.1 degrees, w is so close to 1 that acos of the float value would give
    // about 0.097 and miss the tolerance.
    const Case cases[] = {{75, {1, 2, 3}}, {0.1f, {0, 1, 0}}, {180, {0, 0, 1}}, {300, {1, 0, 0}}};
    for (const auto& c : cases) {
        float angle = 0;
        Vector3 axis;
        Quaternion::AngleAxis(c.angle, c.axis).ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.angle, 1e-3f);
        EXPECT_TRUE(Near(axis, c.axis.normalized()));
    }
    // Starting at -1 shows that the angle is really written.
    float angle = -1;
    Vector3 axis;
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    // Identity has no axis of its own, so right is the fixed answer.
    EXPECT_EQ(axis, Vector3::right);
    // A zero axis gives no direction to turn about, and the result is identity instead of NaN.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(30, Vector3::zero), Quaternion::identity));
    // Positive roll about forward turns up toward left (clockwise seen from in front).
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::forward) * Vector3::up, Vector3::left));
}

TEST(Quaternion, LookRotation) {
    struct Case {
        Vector3 forward, up;
    };
    // The up vector may have any nonzero length and need not be perpendicular to forward, as in
    // {1, 1, 0} with {1, 0, 0}.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}},   {{0, 1, 0}, {0, 0, -1}},
        {{3, -2, 5}, {0, 1, 0}}, {{-1, 0, -1}, {0, 4, 0}}, {{0.2f, 0.9f, 0.1f}, {0, 1, 0}},
        {{1, 1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        Vector3 f = c.forward.normalized();
        EXPECT_TRUE(Near(q * Vector3::forward, f)) << c.forward;
        Vector3 upOut = q * Vector3::up;
        // The new up lies in the plane of forward and the requested up, on its side.
        EXPECT_NEAR(Vector3::Dot(upOut, f), 0, 1e-5f);
        // Right is perpendicular to both forward and the requested up, which puts the new up in
        // their plane; the sign check below then picks one of the two possible directions.
        EXPECT_NEAR(Vector3::Dot(q * Vector3::right, c.up), 0, 1e-4f);
        EXPECT_GT(Vector3::Dot(upOut, c.up), 0);
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
    EXPECT_TRUE(
        SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
    // Without a forward direction the result is identity.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));
    // Up parallel to forward: still faces forward.
    EXPECT_TRUE(
        Near(Quaternion::LookRotation(Vector3::up, Vector3::up) * Vector3::forward, Vector3::up));
    // The default up is exactly opposite to this forward, so their cross product is zero and
    // cannot supply the right axis.
    EXPECT_TRUE(
        Near(Quaternion::LookRotation(Vector3(0, -2, 0)) * Vector3::forward, Vector3::down));
}

TEST(Quaternion, FromToRotationIsShortestIncludingOpposites) {
    struct Case {
        Vector3 from, to;
    };
    // Lengths do not matter, so {0, 0, 5} to {0, 0, 2} is no rotation. Opposite vectors have a
    // zero cross product, so an axis has to be chosen. The last row turns by about 0.006 degrees.
    const Case cases[] = {
        {Vector3::forward, Vector3::right}, {Vector3::up, Vector3::forward},
        {{1, 2, 3}, {-3, 0.5f, 2}},         {{0, 0, 5}, {0, 0, 2}},
        {Vector3::forward, Vector3::back},  {Vector3::up, Vector3::down},
        {Vector3::right, Vector3::left},    {{1, 2, 3}, {-1, -2, -3}},
        {{1, 0, 0}, {1, 1e-4f, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized())) << c.from << " -> " << c.to;
        // Reaching the target does not rule out an extra twist about it. Requiring the rotation
        // angle to equal the angle between the vectors does.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(c.from, c.to),
                    0.02f);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    EXPECT_TRUE(
        SameRotation(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity));
}

TEST(Quaternion, SlerpAndLerpTakeTheShortestPath) {
    Quaternion a = Quaternion::identity;
    Quaternion b = Quaternion::AngleAxis(270, Vector3::up);  // same as -90
    // With 270 degrees, w is cos(135), so b has a negative dot product with identity, while negB
    // has a positive one. Both are the same rotation and must blend through -45, not through 135.
    Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    for (Quaternion target : {b, negB}) {
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, target, 0.5f),
                                 Quaternion::AngleAxis(-45, Vector3::up)));
        // Halfway between the ends, normalised Lerp and Slerp agree by symmetry, so the same
        // result is expected.
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, target, 0.5f),
                                 Quaternion::AngleAxis(-45, Vector3::up)));
    }
    Quaternion c = Quaternion::Euler(10, 120, -30);
    for (float t : {0.0f, 0.1f, 0.3f, 0.75f, 1.0f}) {
        Quaternion s = Quaternion::Slerp(a, c, t);
        // Slerp turns at constant speed, so the angle grows in proportion to t. Lerp does not,
        // which is why it is checked below only for unit length.
        EXPECT_NEAR(Quaternion::Angle(a, s), t * Quaternion::Angle(a, c), 0.02f) << t;
        EXPECT_NEAR(Quaternion::Dot(s, s), 1.0f, 1e-5f);
        Quaternion l = Quaternion::Lerp(a, c, t);
        EXPECT_NEAR(Quaternion::Dot(l, l), 1.0f, 1e-5f);
    }
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, c, 2.0f), c));  // clamped
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, c, -1.0f), a));
    // At t = 2 the 40 degree turn continues to 80.
    EXPECT_TRUE(
        SameRotation(Quaternion::SlerpUnclamped(a, Quaternion::AngleAxis(40, Vector3::up), 2),
                     Quaternion::AngleAxis(80, Vector3::up)));
    // Nearly equal inputs do not blow up.
    Quaternion tiny = Quaternion::AngleAxis(0.001f, Vector3::right);
    // The angle is so small that w rounds to 1, and dividing by the sine of an angle taken from it
    // would be 0 / 0.
    EXPECT_TRUE(Quaternion::Slerp(a, tiny, 0.5f).IsFinite());
}

TEST(Quaternion, RotateTowardsStepsAtMostMaxDegrees) {
    Quaternion from = Quaternion::identity, to = Quaternion::AngleAxis(90, Vector3::up);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30),
                             Quaternion::AngleAxis(30, Vector3::up)));
    // A step larger than the 90 degrees left stops at the target.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 200), to));
    // With no angle left, taking the step as a share of the remaining angle would divide by zero.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 5), to));
}

TEST(Quaternion, AngleAndEqualityTolerance) {
    Quaternion q = Quaternion::Euler(20, 30, 40);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(90, Vector3::right)),
                90, 1e-3f);
    Quaternion negQ(-q.x, -q.y, -q.z, -q.w);
    // The result must be exactly 0, not merely close, even though the raw dot product is about -1.
    EXPECT_EQ(Quaternion::Angle(q, negQ), 0.0f);  // same rotation
    EXPECT_FALSE(q == negQ);                      // but == compares the raw dot product
    // Equality tolerates a dot product slightly below 1. A turn of 0.05 degrees lowers it by about
    // 1e-7 and still counts as equal; 0.5 degrees lowers it by about 1e-5 and does not.
    EXPECT_TRUE(q == q * Quaternion::AngleAxis(0.05f, Vector3::up));
    EXPECT_TRUE(q != q * Quaternion::AngleAxis(0.5f, Vector3::up));
    // A zero quaternion has no length to divide by, so normalising gives identity.
    EXPECT_TRUE(SameRotation(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity));
    // Text output lists x, y, z, w with five decimals.
    EXPECT_EQ(Quaternion::identity.ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)");
}

}  // namespace
