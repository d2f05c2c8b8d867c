#pragma once
// Unit quaternion rotations. Conventions: left-handed world (+X right, +Y up, +Z forward); angles
// in degrees; a positive angle turns clockwise as seen from the tip of the axis looking back at
// the origin (positive yaw about +Y turns forward toward right, positive pitch about +X turns
// forward down, positive roll about +Z turns right toward up); Euler angles are applied Z first,
// then X, then Y (rotation = Ry * Rx * Rz); a * b applies b first, then a.

#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"
#include "engine/math/TextFormat.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    /// Tolerance of == and Angle on the dot product.
    static constexpr float kEpsilon = 0.000001f;

    /// Default is the identity rotation (not the all-zero quaternion, which rotates nothing
    /// sensibly).
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    constexpr void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    /// Rotation of angleDeg degrees about axis (any length; a zero axis gives identity).
    static Quaternion AngleAxis(float angleDeg, Vector3 axis) {
        float mag = axis.magnitude();
        if (!(mag >= Vector3::kEpsilon)) return Quaternion();  // zero or NaN axis
        float half = angleDeg * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(half) / mag;
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
    }
    /// Rotation from Euler angles in degrees: z about forward first, then x about right, then y
    /// about up.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f,
              hz = zDeg * Mathf::Deg2Rad * 0.5f;
        float cx = std::cos(hx), sx = std::sin(hx);
        float cy = std::cos(hy), sy = std::sin(hy);
        float cz = std::cos(hz), sz = std::sin(hz);
        return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
                cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz};
    }
    static Quaternion Euler(Vector3 eulerDeg) { return Euler(eulerDeg.x, eulerDeg.y, eulerDeg.z); }
    /// Euler angles in degrees, each in [0, 360), such that Euler(eulerAngles()) is this rotation.
    /// Near pitch +-90 degrees the split between y and z is not unique; z is then 0.
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 eulerDeg) { *this = Euler(eulerDeg); }
    /// Angle in degrees [0, 360] and unit axis of this rotation (axis right for identity).
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;

    /// Rotation whose +Z points along forward and whose +Y is as close to up as possible. A zero
    /// forward gives identity; an up parallel to forward gives FromToRotation(forward axis,
    /// forward).
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
    /// Shortest rotation turning direction from into direction to.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    /// Rotation taking right, up and forward onto the given orthonormal axes (the columns of a
    /// rotation matrix). Axes that are not orthonormal give the nearest-looking rotation.
    static Quaternion FromAxes(Vector3 xAxis, Vector3 yAxis, Vector3 zAxis);
    void SetLookRotation(Vector3 view, Vector3 up = Vector3::up) { *this = LookRotation(view, up); }
    void SetFromToRotation(Vector3 from, Vector3 to) { *this = FromToRotation(from, to); }

    /// Inverse rotation (conjugate divided by the squared norm).
    static constexpr Quaternion Inverse(Quaternion q) {
        float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        if (n < Mathf::Epsilon) return Quaternion();
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }
    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// Angle in degrees [0, 180] between two rotations.
    static float Angle(Quaternion a, Quaternion b) {
        float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
        return dot > 1.0f - kEpsilon ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
    }

    /// Spherical interpolation along the shortest path, t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Component-wise interpolation along the shortest path, normalised; t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) {
        float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
        float s = 1.0f - t, u = t * sign;
        return Quaternion(a.x * s + b.x * u, a.y * s + b.y * u, a.z * s + b.z * u,
                          a.w * s + b.w * u)
            .normalized();
    }
    /// Turns from toward to by at most maxDegreesDelta degrees.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
        float angle = Angle(from, to);
        if (angle == 0.0f) return to;
        return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
    }

    /// Unit-length copy; identity for a (near) zero quaternion.
    Quaternion normalized() const {
        float mag = std::sqrt(Dot(*this, *this));
        if (mag < Mathf::Epsilon) return Quaternion();
        return {x / mag, y / mag, z / mag, w / mag};
    }
    void Normalize() { *this = normalized(); }
    static Quaternion Normalize(Quaternion q) { return q.normalized(); }

    /// Combined rotation: applies b first, then a.
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    constexpr Quaternion& operator*=(Quaternion b) { return *this = *this * b; }
    /// Rotates a point or direction.
    friend constexpr Vector3 operator*(Quaternion q, Vector3 p) {
        float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
                (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
                (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
    }
    /// Same rotation within float rounding: dot > 0.999999. Note q and -q are the same rotation
    /// but compare unequal here; use Angle(a, b) == 0 to compare rotations regardless of sign.
    friend constexpr bool operator==(Quaternion a, Quaternion b) {
        return Dot(a, b) > 1.0f - kEpsilon;
    }
    friend constexpr bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

    bool IsFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }
    /// "(0.00000, 0.00000, 0.00000, 1.00000)"
    std::string ToString() const;
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace engine

ENGINE_MATH_FORMATTER(engine::Quaternion);
