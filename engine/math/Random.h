#pragma once
// The game's seedable random numbers: xorshift128 seeded from a 32-bit seed, the same generator
// and seeding the big engines use, so a seed gives the same sequence on every platform.
//
// Random is the one stream of each runtime (see RuntimeState.h); RandomStream is an independent stream for
// code that must not disturb or be disturbed by the global one (level generation, replays).

#include <concepts>
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class RandomStream {
public:
    /// Full generator state; save it and restore it to replay a sequence.
    struct State {
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        friend constexpr bool operator==(const State&, const State&) = default;
    };

    /// Seeds with 0 unless another seed is given.
    explicit RandomStream(uint32_t seed = 0) { InitState(seed); }

    /// Restarts the sequence from seed.
    void InitState(uint32_t seed) {
        state_.s0 = seed;
        state_.s1 = state_.s0 * 1812433253u + 1u;
        state_.s2 = state_.s1 * 1812433253u + 1u;
        state_.s3 = state_.s2 * 1812433253u + 1u;
    }
    State GetState() const { return state_; }
    /// Restores a saved state. An all-zero state (never produced by seeding) would make the
    /// generator return zeros forever, so it is replaced by the state of seed 0.
    void SetState(const State& s) {
        if (s.s0 == 0 && s.s1 == 0 && s.s2 == 0 && s.s3 == 0)
            InitState(0);
        else
            state_ = s;
    }

    /// Next raw 32-bit value.
    uint32_t NextUInt() {
        uint32_t t = state_.s0 ^ (state_.s0 << 11);
        state_.s0 = state_.s1;
        state_.s1 = state_.s2;
        state_.s2 = state_.s3;
        state_.s3 = (state_.s3 ^ (state_.s3 >> 19)) ^ (t ^ (t >> 8));
        return state_.s3;
    }
    /// Uniform in [0, 1], both ends included (23 random bits).
    float value() { return static_cast<float>(NextUInt() & 0x007FFFFFu) * (1.0f / 8388607.0f); }
    /// Uniform in [min, max], both ends included (also when max < min).
    float Range(float min, float max) {
        float t = value();
        return (1.0f - t) * min + t * max;
    }
    /// Uniform integer in [min, max) with max excluded. min == max gives min without drawing;
    /// max < min gives a value in (max, min].
    /// (Only chosen when both arguments are integers: Range(0, 360.0f) is the float version.)
    template <std::integral A, std::integral B>
    int Range(A minInclusiveArg, B maxExclusiveArg) {
        int minInclusive = static_cast<int>(minInclusiveArg);
        int maxExclusive = static_cast<int>(maxExclusiveArg);
        if (minInclusive < maxExclusive) {
            uint32_t span =
                static_cast<uint32_t>(maxExclusive) - static_cast<uint32_t>(minInclusive);
            return static_cast<int>(static_cast<uint32_t>(minInclusive) + NextUInt() % span);
        }
        if (minInclusive > maxExclusive) {
            uint32_t span =
                static_cast<uint32_t>(minInclusive) - static_cast<uint32_t>(maxExclusive);
            return static_cast<int>(static_cast<uint32_t>(minInclusive) - NextUInt() % span);
        }
        return minInclusive;
    }
    /// Uniform direction (unit length).
    Vector3 onUnitSphere() {
        float z = value() * 2.0f - 1.0f;
        float angle = value() * 2.0f * Mathf::PI;
        float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
        return {r * std::cos(angle), r * std::sin(angle), z};
    }
    /// Uniform point inside the unit ball (magnitude <= 1).
    Vector3 insideUnitSphere() {
        Vector3 dir = onUnitSphere();
        return dir * std::cbrt(value());
    }
    /// Uniform point inside the unit disc (magnitude <= 1).
    Vector2 insideUnitCircle() {
        float theta = Range(0.0f, 2.0f * Mathf::PI);
        float radius = std::sqrt(value());
        return {radius * std::cos(theta), radius * std::sin(theta)};
    }
    /// Uniformly distributed rotation (unit quaternion).
    Quaternion rotationUniform() {
        float u1 = value();
        float theta = Range(0.0f, 2.0f * Mathf::PI);
        float rho = Range(0.0f, 2.0f * Mathf::PI);
        float i = std::sqrt(1.0f - u1), j = std::sqrt(u1);
        return Quaternion(i * std::sin(theta), i * std::cos(theta), j * std::sin(rho),
                          j * std::cos(rho))
            .normalized();
    }

private:
    State state_;
};

/// The random stream of the runtime current on this thread. Starts seeded with 0 so headless runs are reproducible; the game
/// calls InitState with a time-based seed when it wants variety.
struct Random {
    using State = RandomStream::State;

    static RandomStream& Stream();
    static void InitState(uint32_t seed) { Stream().InitState(seed); }
    static State GetState() { return Stream().GetState(); }
    static void SetState(const State& s) { Stream().SetState(s); }
    static float value() { return Stream().value(); }
    static float Range(float min, float max) { return Stream().Range(min, max); }
    template <std::integral A, std::integral B>
    static int Range(A minInclusive, B maxExclusive) {
        return Stream().Range(minInclusive, maxExclusive);
    }
    static Vector3 insideUnitSphere() { return Stream().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return Stream().onUnitSphere(); }
    static Vector2 insideUnitCircle() { return Stream().insideUnitCircle(); }
    static Quaternion rotationUniform() { return Stream().rotationUniform(); }
};

}  // namespace engine
