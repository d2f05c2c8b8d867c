#pragma once
// Scalar math helpers with the conventions game code expects from the big commercial engines:
// angles in degrees, Lerp clamps t, Round rounds halves to even, Approximately compares with a
// relative tolerance.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    /// Multiply degrees by this to get radians.
    static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
    /// Multiply radians by this to get degrees.
    static constexpr float Rad2Deg = 1.0f / Deg2Rad;
    /// Smallest positive (denormal) float, used as "essentially zero" in comparisons.
    static constexpr float Epsilon = 1.401298e-45f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // The int overloads only match when every argument is an int, so mixed calls such as
    // Max(0, speed) or Clamp(t, 0, 1) with a float pick the float version instead of being
    // ambiguous.
    static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
    template <std::same_as<int> I>
    static constexpr int Abs(I v) {
        return v < 0 ? -v : v;
    }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    template <std::same_as<int> I>
    static constexpr int Min(I a, I b) {
        return a < b ? a : b;
    }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    template <std::same_as<int> I>
    static constexpr int Max(I a, I b) {
        return a > b ? a : b;
    }
    /// Smallest of the values; 0 for an empty list.
    static constexpr float Min(std::initializer_list<float> values) {
        if (values.size() == 0) return 0.0f;
        float m = *values.begin();
        for (float v : values) m = v < m ? v : m;
        return m;
    }
    /// Largest of the values; 0 for an empty list.
    static constexpr float Max(std::initializer_list<float> values) {
        if (values.size() == 0) return 0.0f;
        float m = *values.begin();
        for (float v : values) m = v > m ? v : m;
        return m;
    }
    /// 1 for zero and positive values, -1 for negative ones.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static float Sqrt(float f) { return std::sqrt(f); }
    /// Trigonometry takes and returns radians.
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float power) { return std::exp(power); }
    /// Natural logarithm.
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    /// Float to int, saturating at the int range; NaN gives 0 (a plain cast would be undefined).
    static constexpr int ToIntSaturated(float f) {
        if (!(f == f)) return 0;
        if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
        if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
        return static_cast<int>(f);
    }
    static int FloorToInt(float f) { return ToIntSaturated(std::floor(f)); }
    static int CeilToInt(float f) { return ToIntSaturated(std::ceil(f)); }
    /// Nearest integer; halves go to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
    static float Round(float f) {
        float r = std::floor(f);
        float diff = f - r;
        if (diff > 0.5f || (diff == 0.5f && std::fmod(r, 2.0f) != 0.0f)) r += 1.0f;
        return r;
    }
    static int RoundToInt(float f) { return ToIntSaturated(Round(f)); }

    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    template <std::same_as<int> I>
    static constexpr int Clamp(I value, I min, I max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    /// a + (b - a) * t with t clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }

    /// Wraps t into [0, length] (like a modulo that also works for negative t). A length <= 0
    /// gives 0 rather than NaN.
    static float Repeat(float t, float length) {
        if (!(length > 0.0f)) return 0.0f;
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    /// Moves t back and forth between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    /// Shortest difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    /// Lerp between angles in degrees along the shortest way round; t clamped.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    /// Moves current toward target by at most maxDelta (negative maxDelta moves away).
    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    /// MoveTowards for angles in degrees, going the shortest way round.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }
    /// Hermite ease between from and to; t clamped.
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    /// Critically damped spring toward target. smoothTime and deltaTime in seconds, maxSpeed and
    /// currentVelocity in units per second. Never overshoots the target. A deltaTime <= 0 leaves
    /// current and currentVelocity unchanged.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
        if (!(deltaTime > 0.0f)) return current;
        smoothTime = Max(0.0001f, smoothTime);
        float omega = 2.0f / smoothTime;
        float x = omega * deltaTime;
        float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - target;
        float originalTo = target;
        float maxChange = maxSpeed * smoothTime;
        change = Clamp(change, -maxChange, maxChange);
        target = current - change;
        float temp = (currentVelocity + omega * change) * deltaTime;
        currentVelocity = (currentVelocity - omega * temp) * exp;
        float output = target + (change + temp) * exp;
        if ((originalTo - current > 0.0f) == (output > originalTo)) {
            output = originalTo;
            currentVelocity = 0.0f;
        }
        return output;
    }
    /// SmoothDamp for angles in degrees, going the shortest way round.
    static float SmoothDampAngle(float current, float target, float& currentVelocity,
                                 float smoothTime, float maxSpeed, float deltaTime) {
        target = current + DeltaAngle(current, target);
        return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
    }

    /// True when a and b are within float rounding of each other (relative 1e-6).
    static constexpr bool Approximately(float a, float b) {
        return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    static bool IsFinite(float f) { return std::isfinite(f); }
    static bool IsNaN(float f) { return std::isnan(f); }

    static constexpr bool IsPowerOfTwo(int value) {
        return value > 0 && (value & (value - 1)) == 0;
    }
    /// Smallest power of two >= value (0 for value <= 0).
    static constexpr int NextPowerOfTwo(int value) {
        if (value <= 0) return 0;
        uint32_t v = static_cast<uint32_t>(value) - 1;
        v |= v >> 1;
        v |= v >> 2;
        v |= v >> 4;
        v |= v >> 8;
        v |= v >> 16;
        return static_cast<int>(v + 1);
    }
    /// sRGB-encoded value to linear light (exact sRGB curve).
    static float GammaToLinearSpace(float value) {
        if (value <= 0.04045f) return value / 12.92f;
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    }
    /// Linear light to sRGB-encoded value (exact sRGB curve).
    static float LinearToGammaSpace(float value) {
        if (value <= 0.0031308f) return value * 12.92f;
        return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
    }
};

}  // namespace engine
