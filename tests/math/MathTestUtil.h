#pragma once
// Tolerant comparisons for math tests, with readable failure messages.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"

namespace mathtest {

inline ::testing::AssertionResult Near(engine::Vector3 a, engine::Vector3 b, float tol = 1e-4f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << fmt::format("({:.6f}, {:.6f}, {:.6f}) vs ({:.6f}, {:.6f}, {:.6f})", a.x, a.y, a.z,
                          b.x, b.y, b.z)
           << " tol " << tol;
}

inline ::testing::AssertionResult Near(engine::Vector2 a, engine::Vector2 b, float tol = 1e-4f) {
    return Near(engine::Vector3(a), engine::Vector3(b), tol);
}

/// Angle in degrees between two directions, in double precision so that tiny differences are
/// not swallowed by float acos near 1.
inline double AngleBetween(engine::Vector3 a, engine::Vector3 b) {
    double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    double cross = std::sqrt(cx * cx + cy * cy + cz * cz), dot = ax * bx + ay * by + az * bz;
    return std::atan2(cross, dot) * 180.0 / 3.14159265358979323846;
}

/// Same rotation regardless of quaternion sign, within tolDeg degrees.
inline ::testing::AssertionResult SameRotation(engine::Quaternion a, engine::Quaternion b,
                                               float tolDeg = 0.01f) {
    // Compare through rotated axes: independent of the quaternion's sign and normalisation.
    using engine::Vector3;
    double worst = 0.0;
    for (Vector3 axis : {Vector3::right, Vector3::up, Vector3::forward})
        worst = std::fmax(worst, AngleBetween(a * axis, b * axis));
    if (worst <= tolDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " differ by " << worst << " deg";
}

/// Angle difference modulo 360, in [0, 180].
inline float AngleDiff(float a, float b) {
    return std::fabs(engine::Mathf::DeltaAngle(a, b));
}

}  // namespace mathtest
