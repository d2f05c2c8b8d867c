/*
 * Gives the engine a four-float value type whose arithmetic, length and interpolation treat w like
 * the other components. Implicit conversions link it to Vector2 and Vector3: widening fills the
 * absent components with 0, and narrowing just drops them, with no division by w. Most helpers
 * return new values, while Set, Normalize(), the compound assignments and the non-const index
 * write in place. The named constants are defined after the struct, once the type is complete.
 */
#pragma once
// 4D vector: homogeneous points (w = 1) and directions (w = 0), shader parameters.

#include <cassert>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"
#include "engine/math/TextFormat.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    /// Below this magnitude a vector counts as zero when normalising.
    static constexpr float kEpsilon = 0.00001f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w = 0 makes this a direction; a homogeneous point needs the four-float constructor with w =
    // 1.
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
    constexpr Vector4(float x_, float y_) : x(x_), y(y_), z(0.0f), w(0.0f) {}
    /// From a 3D vector, w = 0.
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    /// From a 2D vector, z = w = 0.
    constexpr Vector4(Vector2 v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
    /// Drops w.
    constexpr operator Vector3() const { return {x, y, z}; }
    /// Drops z and w.
    constexpr operator Vector2() const { return {x, y}; }

    // Declared const here and defined constexpr below, since a class cannot hold constexpr members
    // of its own incomplete type.
    static const Vector4 zero;
    static const Vector4 one;
    static const Vector4 positiveInfinity;
    static const Vector4 negativeInfinity;

    /// Component by index 0..3. Other indices are a programming error (asserted in debug builds,
    /// reading w in release builds).
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    constexpr void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // Includes w, so the point (0, 0, 0, 1) has length 1. Convert to Vector3 first to measure only
    // x, y and z.
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit-length copy; zero when the magnitude is at most kEpsilon.
    Vector4 normalized() const {
        float mag = magnitude();
        // w is divided as well, so normalising a homogeneous point changes its w: (0, 3, 0, 4)
        // becomes (0, 0.6, 0, 0.8). A magnitude that is zero or NaN fails the test and gives the
        // zero vector.
        return mag > kEpsilon ? Vector4(x / mag, y / mag, z / mag, w / mag) : Vector4();
    }
    void Normalize() { *this = normalized(); }

    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(Vector4 a, float d) {
        return {a.x * d, a.y * d, a.z * d, a.w * d};
    }
    friend constexpr Vector4 operator*(float d, Vector4 a) { return a * d; }
    friend constexpr Vector4 operator/(Vector4 a, float d) {
        return {a.x / d, a.y / d, a.z / d, a.w / d};
    }
    constexpr Vector4& operator+=(Vector4 b) { return *this = *this + b; }
    constexpr Vector4& operator-=(Vector4 b) { return *this = *this - b; }
    constexpr Vector4& operator*=(float d) { return *this = *this * d; }
    constexpr Vector4& operator/=(float d) { return *this = *this / d; }
    /// Equal when closer than 1e-5 (squared distance below 9.99999944e-11).
    friend constexpr bool operator==(Vector4 a, Vector4 b) {
        // A point and a direction with the same x, y and z are unequal, because their w values 1
        // and 0 differ by far more than the tolerance. Any NaN component also makes the vectors
        // unequal.
        return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
    }
    friend constexpr bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

    static constexpr float Dot(Vector4 a, Vector4 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
    static Vector4 Normalize(Vector4 v) { return v.normalized(); }
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        // t is not limited here: t = 1.5 goes past b by half the distance from a to b. Lerp clamps
        // t and then relies on this formula.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
        Vector4 to = target - current;
        float sqDist = to.sqrMagnitude();
        // Returning target at zero distance avoids dividing zero by zero below. A step at least as
        // long as the distance lands exactly on target instead of overshooting, while a negative
        // step fails the second test and moves away.
        if (sqDist == 0.0f ||
            (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
            return target;
        // Dividing by the distance gives a unit direction, which the step then scales. From zero
        // to (0, 3, 0, 4) with a step of 1, the result is (0, 0.6, 0, 0.8).
        return current + to / std::sqrt(sqDist) * maxDistanceDelta;
    }
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(Vector4 a, Vector4 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z),
                Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(Vector4 a, Vector4 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z),
                Mathf::Max(a.w, b.w)};
    }
    static constexpr Vector4 Project(Vector4 a, Vector4 b) {
        float sqrMag = Dot(b, b);
        // A zero b has no direction to project onto, and without this exit the division below
        // would give NaN.
        if (sqrMag < Mathf::Epsilon) return Vector4();
        // Dividing by the squared length means b need not be unit. Projecting (3, 4, 0, 0) onto
        // (2, 0, 0, 0) gives 6 / 4 = 1.5, hence (3, 0, 0, 0).
        return b * (Dot(a, b) / sqrMag);
    }

    bool IsFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }
    /// "(1.00, 2.00, 3.00, 4.00)"
    std::string ToString() const;
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{-Mathf::Infinity, -Mathf::Infinity,
                                                   -Mathf::Infinity, -Mathf::Infinity};

std::ostream& operator<<(std::ostream& os, const Vector4& v);

}  // namespace engine

// Must follow the complete type and stay at global scope, because it specialises a template from
// namespace fmt.
ENGINE_MATH_FORMATTER(engine::Vector4);
