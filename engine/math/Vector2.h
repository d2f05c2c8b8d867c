/*
 * Gives the engine a two-float value type with arithmetic, interpolation, clamping and angle
 * helpers. Operators and static helpers take vectors by value and return new ones, while Set,
 * Normalize(), the compound assignments and the non-const index change the object itself.
 * normalized() holds the zero-length rule that both Normalize forms share. SmoothDamp hands its
 * work to a shared helper and is defined after the struct, as are the named constants. Text output
 * goes through ToString(), which the formatter line at the end connects to fmt.
 */
#pragma once
// 2D vector: screen positions, touch deltas, UI layout, 2D directions.

#include <cassert>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"
#include "engine/math/SmoothDamp.h"
#include "engine/math/TextFormat.h"

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    /// Below this magnitude a vector counts as zero when normalising.
    static constexpr float kEpsilon = 0.00001f;
    /// Below this product of squared magnitudes angles are reported as 0.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here because Vector2 is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;
    static const Vector2 positiveInfinity;
    static const Vector2 negativeInfinity;

    /// Component by index 0..1. Other indices are a programming error (asserted in debug builds,
    /// reading y in release builds).
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }

    constexpr void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }
    // Avoids the square root, so compare it with a squared limit, as MoveTowards and
    // ClampMagnitude do.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    /// Unit-length copy; zero when the magnitude is at most kEpsilon.
    Vector2 normalized() const {
        float mag = magnitude();
        // A NaN magnitude fails this test too, so it gives zero instead of spreading NaN.
        return mag > kEpsilon ? Vector2(x / mag, y / mag) : Vector2();
    }
    void Normalize() { *this = normalized(); }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    // There is no zero check: a divisor of 0 yields infinities or NaN.
    friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    /// Component-wise product and quotient.
    friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
    constexpr Vector2& operator+=(Vector2 b) { return *this = *this + b; }
    constexpr Vector2& operator-=(Vector2 b) { return *this = *this - b; }
    constexpr Vector2& operator*=(float d) { return *this = *this * d; }
    constexpr Vector2& operator/=(float d) { return *this = *this / d; }
    /// Equal when closer than 1e-5 (squared distance below 9.99999944e-11).
    friend constexpr bool operator==(Vector2 a, Vector2 b) {
        float dx = a.x - b.x, dy = a.y - b.y;
        // (1, 0) and (1.000005, 0) differ by 5e-6, squared 2.5e-11, so they are equal. Such
        // equality is not transitive, which makes it unfit for hash keys. A NaN component makes
        // the vectors unequal.
        return dx * dx + dy * dy < kEpsilon * kEpsilon;
    }
    friend constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Normalize(Vector2 v) { return v.normalized(); }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // Holds the result between a and b: for (0, 0) and (10, 20), t = 0.25 gives (2.5, 5) and t
        // = 3 gives (10, 20).
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    /// Moves current toward target by at most maxDistanceDelta (world units).
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
        Vector2 to = target - current;
        float sqDist = to.sqrMagnitude();
        // The zero-distance test keeps the division below from producing NaN. A step that would
        // reach or pass target returns target exactly, so repeated calls settle there. A negative
        // step skips the second test and moves away from target.
        if (sqDist == 0.0f ||
            (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
            return target;
        float dist = std::sqrt(sqDist);
        // From (0, 0) to (3, 4) with a step of 2, dist is 5 and the result is (1.2, 1.6).
        return current + to / dist * maxDistanceDelta;
    }
    /// Critically damped spring toward target; see Mathf::SmoothDamp. Times in seconds.
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may be neither input: Min((1, 5), (3, 2)) is (1, 2).
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    /// Copy of v shortened to at most maxLength.
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        float sqrMag = v.sqrMagnitude();
        // Only vectors that are too long pay for the square root. (6, 8) with maxLength 5 has 100
        // > 25 and mag 10, giving (3, 4).
        if (sqrMag > maxLength * maxLength) {
            float mag = std::sqrt(sqrMag);
            return Vector2(v.x / mag * maxLength, v.y / mag * maxLength);
        }
        return v;
    }
    /// v rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    static constexpr Vector2 Reflect(Vector2 inDirection, Vector2 inNormal) {
        // inNormal must be unit length for the reflection to keep its length. (1, -1) off (0, 1)
        // has dot -1 and factor 2, giving (1, 1).
        float factor = -2.0f * Dot(inNormal, inDirection);
        return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
    }
    /// Unsigned angle between the vectors in degrees, [0, 180]; 0 if either is (near) zero.
    static float Angle(Vector2 from, Vector2 to) {
        float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denominator < kEpsilonNormalSqrt) return 0.0f;
        // Rounding can push the cosine of parallel vectors just past 1, where acos would return
        // NaN.
        float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
        return std::acos(dot) * Mathf::Rad2Deg;
    }
    /// Angle in degrees, positive when to is counter-clockwise from from.
    static float SignedAngle(Vector2 from, Vector2 to) {
        // The sign comes from the 2D cross product: from (1, 0) to (0, 1) it is 1, giving +90, and
        // with the arguments swapped it is -1, giving -90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }

    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }
    /// "(1.00, 2.00)"
    std::string ToString() const;
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{-Mathf::Infinity, -Mathf::Infinity};

inline Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                                   float smoothTime, float maxSpeed, float deltaTime) {
    return detail::SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed,
                                    deltaTime);
}

std::ostream& operator<<(std::ostream& os, const Vector2& v);

}  // namespace engine

// Stays outside namespace engine because the macro specialises fmt::formatter, which needs a scope
// that encloses fmt.
ENGINE_MATH_FORMATTER(engine::Vector2);
