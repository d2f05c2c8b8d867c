/*
 * Pins down the results of the engine's vector, bounds, ray and plane math with small inputs that
 * can be worked by hand. Each test builds its own values and shares nothing with the others, so
 * they can run in any order. Results that pass through roots or trigonometry are compared within a
 * tolerance, while exact outcomes such as a zero fallback use plain equality. Much of the checking
 * is at the edges: zero-length input, parallel or opposite directions, factors outside 0 to 1, and
 * touching surfaces. Several calls hand results back through reference arguments, so the tests
 * check those as well as the return value.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "MathTestUtil.h"
#include "engine/math/Math.h"

using namespace engine;
using mathtest::Near;

namespace {

// The cut-off belongs to the zero side: a length of 1e-5 gives the zero vector, while 2e-5 is
// still scaled up to length 1. Callers can therefore normalize a zero vector and get zero rather
// than NaN. The first line is the 3-4-5 triangle: length 5, so 3/5 = 0.6 and 4/5 = 0.8.
TEST(Vector, NormalizedGivesZeroBelowThreshold) {
    EXPECT_TRUE(Near(Vector3(3, 0, 4).normalized(), Vector3(0.6f, 0, 0.8f), 1e-6f));
    EXPECT_EQ(Vector3(2e-5f, 0, 0).normalized().x, 1.0f);
    EXPECT_EQ(Vector3(1e-5f, 0, 0).normalized().sqrMagnitude(), 0.0f);  // at the threshold
    EXPECT_EQ(Vector3().normalized().sqrMagnitude(), 0.0f);
    EXPECT_EQ(Vector2(1e-6f, 0).normalized().sqrMagnitude(), 0.0f);
    // Normalize changes the vector in place, unlike normalized(), which returns the result.
    Vector3 v(0, 5, 0);
    v.Normalize();
    EXPECT_EQ(v.y, 1.0f);
}

// The tolerance lies between 9e-6, which still counts as equal, and 2e-5, which does not.
// EXPECT_EQ on two vectors goes through this same operator, so vector comparisons made that way
// elsewhere are tolerant too, while comparisons of single components are exact.
TEST(Vector, EqualityUsesTolerance) {
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000009f));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.00002f));
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1.000005f, 2));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) != Vector4(1, 2, 3, 4.0001f));
}

TEST(Vector, CrossFollowsLeftHandedAxes) {
    // In a left-handed frame right x up = forward, up x forward = right.
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    // The three products form a cycle. Swapping the operands of any of them would negate the
    // result, so the order of the arguments matters.
    EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
}

// Each row gives two directions, the axis to look along and the signed angle expected. For forward
// to (0, 1, 1) about right, the cross product is (-1, 0, 0); it points against the axis, so the
// angle is -45. The factor 7 in that row shows that length plays no part.
TEST(Vector, AngleAndSignedAngle) {
    struct Case {
        Vector3 from, to, axis;
        float signedAngle;
    };
    const Case cases[] = {
        {Vector3::forward, Vector3::right, Vector3::up, 90},  // turning right about up
        {Vector3::forward, Vector3::left, Vector3::up, -90},
        {Vector3::forward, Vector3::right, Vector3::down, -90},  // flipped axis flips sign
        {Vector3::right, Vector3::up, Vector3::forward, 90},
        {Vector3::forward, Vector3::back, Vector3::up, 180},
        {Vector3::forward, Vector3(1, 0, 1), Vector3::up, 45},
        {Vector3::forward, Vector3(0, 1, 1) * 7.0f, Vector3::right, -45},
        {Vector3::forward, Vector3::forward, Vector3::up, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f)
            << c.from << " -> " << c.to << " about " << c.axis;
        // The unsigned angle ignores the axis, so it has to equal the size of the signed one.
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), std::fabs(c.signedAngle), 1e-3f);
        // The sign agrees with rotating from by AngleAxis(signedAngle, axis).
        if (c.signedAngle != 0 && c.signedAngle != 180) {
            // A rotation keeps length, so both sides are normalized before they are compared. At 0
            // and 180 degrees the cross product of the two directions is zero and carries no sign,
            // so those rows skip this check.
            EXPECT_TRUE(Near(Quaternion::AngleAxis(c.signedAngle, c.axis) * c.from.normalized(),
                             c.to.normalized()));
        }
    }
    // A zero vector has no direction; the angle is defined as 0 instead of dividing by its length.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
    // In two dimensions counter-clockwise is positive, so right to up gives +90 and the way back
    // -90.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90, 1e-3f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90, 1e-3f);
    EXPECT_NEAR(Vector2::Angle(Vector2(1, 1), Vector2(-1, 1)), 90, 1e-3f);
}

TEST(Vector, ProjectionsAndReflection) {
    Vector3 v(3, 4, 5);
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3::up), Vector3(3, 0, 5)));
    // The normal need not have unit length. Here the dot product is 40 and the squared length 100,
    // so 0.4 times the normal, which is 4 up, is taken away. Without that division the result
    // would be far off.
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3::up * 10.0f), Vector3(3, 0, 5)));
    // A zero normal describes no plane, so the vector comes back unchanged; Project onto zero,
    // below, gives zero.
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3::zero), v));
    // Dot 8 over squared length 4 gives a factor of 2, and 2 times (0, 2, 0) is (0, 4, 0).
    EXPECT_TRUE(Near(Vector3::Project(v, Vector3(0, 2, 0)), Vector3(0, 4, 0)));
    EXPECT_TRUE(Near(Vector3::Project(v, Vector3::zero), Vector3::zero));
    Vector3 n = Vector3(1, 1, 0).normalized();
    EXPECT_NEAR(Vector3::Dot(Vector3::ProjectOnPlane(v, n), n), 0, 1e-5f);
    // Reflection takes away twice the part along the normal: the dot product is -1, so 2 is added
    // to y and -1 becomes 1.
    EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
    EXPECT_TRUE(Near(Vector2::Reflect(Vector2(1, -2), Vector2::up), Vector2(1, 2)));
}

TEST(Vector, ClampMagnitudeAndMoveTowards) {
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 0, 10), 2), Vector3(0, 0, 2)));
    // A vector already shorter than the limit is left alone, not stretched to it.
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2), Vector3(0, 1, 0)));
    EXPECT_TRUE(Near(Vector2::ClampMagnitude(Vector2(3, 4), 1), Vector2(0.6f, 0.8f)));
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3), Vector3(3, 0, 0)));
    // The step of 3 is longer than the distance of 1, so the move stops at the target. With start
    // equal to target, as in the next line, the distance is zero and must not be divided by.
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(1, 0, 0), 3), Vector3(1, 0, 0)));
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::one, Vector3::one, 3), Vector3::one));
    EXPECT_TRUE(Near(Vector2::MoveTowards(Vector2::zero, Vector2(0, 10), 4), Vector2(0, 4)));
}

TEST(Vector, LerpClampsAndPerpendicularTurnsLeft) {
    Vector3 a(0, 0, 0), b(10, 20, 30);
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 0.5f), Vector3(5, 10, 15)));
    // Lerp limits the factor to 0..1, so 3 behaves as 1 and, further down, -2 as 0. LerpUnclamped
    // goes on past the ends: -1 from the origin lands on -b.
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 3), b));
    EXPECT_TRUE(Near(Vector3::LerpUnclamped(a, b, -1), -b));
    EXPECT_TRUE(Near(Vector2::Lerp(Vector2::zero, Vector2::one, -2), Vector2::zero));
    EXPECT_TRUE(Near(Vector2::Perpendicular(Vector2::right), Vector2::up));
    EXPECT_TRUE(Near(Vector3::Scale(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(4, 10, 18)));
    EXPECT_TRUE(Near(Vector3::Min(Vector3(1, 5, 3), Vector3(4, 2, 6)), Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(Vector3::Max(Vector3(1, 5, 3), Vector3(4, 2, 6)), Vector3(4, 5, 6)));
}

TEST(Vector, SlerpAndRotateTowardsTurnDirections) {
    // Angle and length both change linearly.
    Vector3 mid = Vector3::Slerp(Vector3::forward, Vector3::right * 3.0f, 0.5f);
    // Halfway between lengths 1 and 3 is 2, and halfway through the right angle is 45 degrees,
    // which is the direction (1, 0, 1).
    EXPECT_TRUE(Near(mid, Vector3(1, 0, 1).normalized() * 2.0f));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right, 2), Vector3::right));
    // Opposite directions have no single shortest arc, so the test leaves open which way the turn
    // goes and checks just that the midpoint has length 1 and is perpendicular to the start.
    Vector3 half = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);  // opposite inputs
    EXPECT_NEAR(half.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(half, Vector3::forward), 0, 1e-5f);
    // With a zero end there is no angle to turn through, so the result is the plain halfway point.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::zero, Vector3::up, 0.5f), Vector3(0, 0.5f, 0)));

    // The two limits work separately: the direction turns by at most 30 degrees of the 90, and the
    // length grows by at most 0.5, from 1 to 1.5 on its way to 2.
    Vector3 step =
        Vector3::RotateTowards(Vector3::forward, Vector3::right * 2.0f, 30 * Mathf::Deg2Rad, 0.5f);
    EXPECT_NEAR(Vector3::Angle(step, Vector3::forward), 30, 1e-3f);
    EXPECT_NEAR(step.magnitude(), 1.5f, 1e-5f);
    EXPECT_TRUE(
        Near(Vector3::RotateTowards(Vector3::forward, Vector3::right, 10, 10), Vector3::right));

    // Both arguments are changed in place and the first one leads: n becomes up, then t loses its
    // part along n, leaving (1, 0, 0).
    Vector3 n(0, 3, 0), t(1, 1, 0);
    Vector3::OrthoNormalize(n, t);
    EXPECT_TRUE(Near(n, Vector3::up));
    EXPECT_TRUE(Near(t, Vector3::right));
    Vector3 n2 = Vector3::up, t2 = Vector3::up * 2.0f;  // parallel: any perpendicular tangent
    Vector3::OrthoNormalize(n2, t2);
    EXPECT_NEAR(t2.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(n2, t2), 0, 1e-5f);
}

TEST(Vector, SmoothDampConvergesAndCapsSpeed) {
    // The velocity is state that SmoothDamp reads and writes on each call. The caller has to keep
    // it from step to step, one per smoothed value.
    Vector3 pos, vel;
    const Vector3 target(3, -4, 0);  // 5 units away
    const float dt = 1 / 60.f;
    // 600 steps of 1/60 s make 10 seconds. At 2 units per second the 5 units need at least 2.5,
    // which leaves ample time to settle.
    for (int i = 0; i < 600; ++i) {
        Vector3 next = Vector3::SmoothDamp(pos, target, vel, 0.2f, 2.0f, dt);
        EXPECT_LE(Vector3::Distance(next, pos) / dt, 2.0f * 1.01f) << "step " << i;
        // The distance to the target may not grow from one step to the next, so swinging past it
        // and out again would fail here.
        EXPECT_LE(Vector3::Distance(next, target), Vector3::Distance(pos, target) + 1e-6f);
        pos = next;
    }
    EXPECT_TRUE(Near(pos, target, 1e-3f));
    // A zero time step must hold the position and leave the velocity finite, though a speed is a
    // distance divided by time.
    Vector3 still = Vector3::SmoothDamp(pos, target, vel, 0.2f, 2.0f, 0.0f);
    EXPECT_TRUE(Near(still, pos));
    EXPECT_TRUE(vel.IsFinite());
    Vector2 p2, v2;
    for (int i = 0; i < 600; ++i)
        p2 = Vector2::SmoothDamp(p2, Vector2(1, 1), v2, 0.1f, Mathf::Infinity, dt);
    EXPECT_TRUE(Near(p2, Vector2(1, 1), 1e-3f));
}

// The conversions are implicit. Going to a larger size fills the new components with 0, including
// w, and going to a smaller one drops the extra components without complaint.
TEST(Vector, ConversionsBetweenSizes) {
    Vector3 fromTwo = Vector2(1, 2);
    EXPECT_EQ(fromTwo.z, 0.0f);
    Vector2 fromThree = Vector3(1, 2, 3);
    EXPECT_EQ(fromThree, Vector2(1, 2));
    Vector4 fromThree4 = Vector3(1, 2, 3);
    EXPECT_EQ(fromThree4.w, 0.0f);
    Vector3 fromFour = Vector4(1, 2, 3, 4);
    EXPECT_EQ(fromFour, Vector3(1, 2, 3));
}

TEST(Vector, IndexingAndText) {
    Vector3 v(1, 2, 3);
    v[1] = 7;
    EXPECT_EQ(v.y, 7.0f);
    EXPECT_EQ(v[2], 3.0f);
    Vector4 w(1, 2, 3, 4);
    EXPECT_EQ(w[3], 4.0f);
    EXPECT_EQ(Vector3(1, 2, 3).ToString(), "(1.00, 2.00, 3.00)");
    // 0.125 is exactly halfway in binary, and the formatting rounds such ties to the even digit,
    // hence 0.12 and not 0.13.
    EXPECT_EQ(fmt::format("{}", Vector2(0.125f, -2)), "(0.12, -2.00)");
    EXPECT_EQ(fmt::format("{}", Vector4(1, 2, 3, 4)), "(1.00, 2.00, 3.00, 4.00)");
    std::ostringstream os;
    os << Vector3::up;
    EXPECT_EQ(os.str(), "(0.00, 1.00, 0.00)");
}

TEST(Geometry, BoundsContainEncapsulateIntersect) {
    // The second argument is the full size, not the half size, so this box reaches from -1 to 1 on
    // each axis.
    Bounds b(Vector3::zero, Vector3(2, 2, 2));
    EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));  // surface counts
    EXPECT_FALSE(b.Contains(Vector3(1.01f, 0, 0)));
    // Growing moves the centre as well: x now runs from -1 to 3, so the centre is at 1.
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_TRUE(Near(b.min(), Vector3(-1, -1, -1)));
    EXPECT_TRUE(Near(b.max(), Vector3(3, 1, 1)));
    EXPECT_TRUE(Near(b.center, Vector3(1, 0, 0)));
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(4, 0, 0), Vector3(2, 2, 2))));  // touching
    // The box ends at x = 3 and this one begins at 4.5 - 1 = 3.5, so there is a gap.
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(4.5f, 0, 0), Vector3(2, 2, 2))));
    b.Encapsulate(Bounds(Vector3(0, 5, 0), Vector3(1, 1, 1)));
    EXPECT_NEAR(b.max().y, 5.5f, 1e-5f);
    // The point is inside the range in x and y and 2 beyond the face z = 1, so the squared
    // distance is 4.
    EXPECT_NEAR(b.SqrDistance(Vector3(0, 0, 3)), 4, 1e-5f);

    float d = -1;
    Bounds unit(Vector3::zero, Vector3::one);
    EXPECT_TRUE(unit.IntersectRay(Ray(Vector3(0, 0, -5), Vector3::forward), d));
    // The near face is at z = -0.5, and from -5 that is 4.5 along the ray.
    EXPECT_NEAR(d, 4.5f, 1e-5f);
    EXPECT_TRUE(unit.IntersectRay(Ray(Vector3::zero, Vector3::up), d));
    EXPECT_EQ(d, 0.0f);  // starting inside
    // The line through this ray crosses the box, but behind the origin, which does not count as a
    // hit.
    EXPECT_FALSE(unit.IntersectRay(Ray(Vector3(0, 0, -5), Vector3::back)));
    EXPECT_FALSE(unit.IntersectRay(Ray(Vector3(0, 2, -5), Vector3::forward)));
}

TEST(Geometry, RayAndPlane) {
    // The constructor normalizes the direction, so distances along the ray are in world units
    // whatever length was passed in.
    Ray ray(Vector3(0, 10, 0), Vector3(0, -5, 0));
    EXPECT_TRUE(Near(ray.direction, Vector3::down));
    EXPECT_TRUE(Near(ray.GetPoint(4), Vector3(0, 6, 0)));

    Plane ground(Vector3::up, Vector3(0, 1, 0));
    float enter = 0;
    EXPECT_TRUE(ground.Raycast(ray, enter));
    // The plane goes through y = 1 and the ray starts at y = 10, so it travels 9.
    EXPECT_NEAR(enter, 9, 1e-5f);
    // The distance is written even when the call returns false: negative for a plane behind the
    // origin and 0 for a parallel ray. Check the return value before using it as a hit distance.
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::up), enter));
    EXPECT_LT(enter, 0);  // plane behind the ray
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::right), enter));
    EXPECT_EQ(enter, 0);  // parallel
    // Distances are signed: a point at y = -2 is 3 below the plane at y = 1.
    EXPECT_NEAR(ground.GetDistanceToPoint(Vector3(5, -2, 5)), -3, 1e-5f);
    EXPECT_TRUE(ground.GetSide(Vector3(0, 2, 0)));
    EXPECT_TRUE(Near(ground.ClosestPointOnPlane(Vector3(2, 7, 3)), Vector3(2, 1, 3)));
    EXPECT_FALSE(ground.flipped().GetSide(Vector3(0, 2, 0)));
    Plane tri(Vector3::zero, Vector3::forward, Vector3::right);  // normal Cross(fwd, right) = up
    EXPECT_TRUE(Near(tri.normal, Vector3::up));
}

}  // namespace
