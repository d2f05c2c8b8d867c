/*
 * Interpolates and turns 3D vectors by treating direction and length separately. Slerp and
 * RotateTowards split each input into unit direction and length, turn the direction through
 * TurnToward, then scale it back. Inputs too short to have a direction fall back to straight-line
 * movement.
 */
#include "engine/math/Vector3.h"

#include <cmath>

#include "engine/math/Quaternion.h"

namespace engine {

namespace {

// Any unit vector perpendicular to v (v unit length).
Vector3 AnyPerpendicular(Vector3 v) {
    Vector3 p = Vector3::Cross(v, Vector3::up);
    // A v almost parallel to up gives a cross product near zero, so right serves instead.
    if (p.sqrMagnitude() < 1e-6f) p = Vector3::Cross(v, Vector3::right);
    return p.normalized();
}

// Turns unit direction a toward unit direction b by angle (radians), b when angle reaches the
// full angle between them.
Vector3 TurnToward(Vector3 a, Vector3 b, float angleRad) {
    float dot = Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    Vector3 axis = Vector3::Cross(a, b);
    if (axis.sqrMagnitude() < 1e-12f) {
        if (dot > 0.0f) return a;  // same direction
        // Opposite directions define no turning plane, so any perpendicular axis will do.
        axis = AnyPerpendicular(a);
    }
    return Quaternion::AngleAxis(angleRad * Mathf::Rad2Deg, axis) * a;
}

}  // namespace

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    float lenA = a.magnitude(), lenB = b.magnitude();
    if (lenA < kEpsilon || lenB < kEpsilon) return LerpUnclamped(a, b, t);
    Vector3 da = a / lenA, db = b / lenB;
    float angle = std::acos(Mathf::Clamp(Dot(da, db), -1.0f, 1.0f));
    Vector3 dir = TurnToward(da, db, angle * t);
    // Halfway from length 2 forward to length 4 right is 45 degrees between them, at length 3.
    return dir * (lenA + (lenB - lenA) * t);
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float lenA = current.magnitude(), lenB = target.magnitude();
    if (lenA < kEpsilon || lenB < kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 da = current / lenA, db = target / lenB;
    float angle = std::acos(Mathf::Clamp(Dot(da, db), -1.0f, 1.0f));
    // Taking db directly prevents overshoot.
    Vector3 dir = angle <= maxRadiansDelta ? db : TurnToward(da, db, maxRadiansDelta);
    return dir * Mathf::MoveTowards(lenA, lenB, maxMagnitudeDelta);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal = normal.normalized();
    // The tangent steps below need a usable normal, so a zero one becomes forward first.
    if (normal.sqrMagnitude() == 0.0f) normal = Vector3::forward;
    tangent = ProjectOnPlane(tangent, normal).normalized();
    if (tangent.sqrMagnitude() == 0.0f) tangent = AnyPerpendicular(normal);
}

}  // namespace engine
