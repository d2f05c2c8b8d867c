#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <type_traits>

#include "MathTestUtil.h"
#include "engine/math/Random.h"

using namespace engine;

namespace {

TEST(Random, SeedGivesTheKnownXorshiftSequence) {
    // First outputs of xorshift128 after the seeding step x = seed, y = x * 1812433253 + 1, ...
    struct Case {
        uint32_t seed;
        std::array<uint32_t, 4> outputs;
    };
    const Case cases[] = {
        {0, {0x714ac516, 0x714ac336, 0x215638c0, 0x06621ce6}},
        {42, {0xf3001c1b, 0xae3578fa, 0x6556926b, 0x9c365c9b}},
        {123456789, {0x8cfb94f2, 0xaa644a51, 0xeae4b203, 0x316f37b7}},
    };
    for (const auto& c : cases) {
        RandomStream rng(c.seed);
        for (uint32_t expected : c.outputs) EXPECT_EQ(rng.NextUInt(), expected) << c.seed;
    }
}

TEST(Random, StateSaveRestoreReplaysTheSequence) {
    Random::InitState(1234);
    Random::State saved = Random::GetState();
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(-5.0f, 5.0f));
    Random::SetState(saved);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(-5.0f, 5.0f), first[i]);
    Random::InitState(1234);
    EXPECT_EQ(Random::Range(-5.0f, 5.0f), first[0]);
    Random::InitState(1235);
    EXPECT_NE(Random::Range(-5.0f, 5.0f), first[0]);

    // A private stream neither disturbs nor is disturbed by the global one.
    Random::InitState(99);
    Random::State before = Random::GetState();
    RandomStream own(99);
    uint32_t a = own.NextUInt();
    EXPECT_EQ(Random::GetState(), before);
    EXPECT_EQ(RandomStream(99).NextUInt(), a);

    // An all-zero state would yield zeros forever; it is replaced by a working one.
    RandomStream z;
    z.SetState(Random::State{});
    EXPECT_NE(z.NextUInt() | z.NextUInt(), 0u);
}

TEST(Random, IntegerRangeExcludesMaxAndHandlesReversedBounds) {
    RandomStream rng(5);
    struct Case {
        int min, max, lo, hi;  // results must lie in [lo, hi]
    };
    const Case cases[] = {
        {0, 2, 0, 1},
        {-3, 3, -3, 2},
        {10, 11, 10, 10},
        {5, 2, 3, 5},  // reversed: (max, min]
        {0, -1, 0, 0},
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
         std::numeric_limits<int>::min(), std::numeric_limits<int>::max() - 1},
    };
    for (const auto& c : cases) {
        bool sawLo = false, sawHi = false;
        for (int i = 0; i < 2000; ++i) {
            int v = rng.Range(c.min, c.max);
            ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
            ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
            sawLo |= v == c.lo;
            sawHi |= v == c.hi;
        }
        if (c.hi - static_cast<long long>(c.lo) < 100) {
            EXPECT_TRUE(sawLo && sawHi) << c.min << ".." << c.max;  // both ends reachable
        }
    }
    // min == max returns min without consuming a number.
    RandomStream::State s = rng.GetState();
    EXPECT_EQ(rng.Range(7, 7), 7);
    EXPECT_EQ(rng.GetState(), s);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    RandomStream rng;
    // Force the raw outputs whose 23 low bits are all zero and all one.
    rng.SetState({0, 1, 1, 0});
    EXPECT_EQ(rng.Range(2.0f, 3.0f), 2.0f);
    rng.SetState({0, 1, 1, 0x7FFFF0});  // next output 0x7FFFF0 ^ (0x7FFFF0 >> 19) = 0x7FFFFF
    EXPECT_EQ(rng.Range(2.0f, 3.0f), 3.0f);
    rng.SetState({0, 1, 1, 0x7FFFF0});
    EXPECT_EQ(rng.value(), 1.0f);
    rng.SetState({0, 1, 1, 0x7FFFF0});
    EXPECT_EQ(rng.Range(3.0f, -1.0f), -1.0f);  // reversed bounds stay inside
    rng.InitState(3);
    for (int i = 0; i < 1000; ++i) {
        float v = rng.Range(3.0f, -1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 3.0f);
    }
    EXPECT_EQ(rng.Range(4.5f, 4.5f), 4.5f);
    // Mixed arguments pick the float version, as in Range(0, 360.0f) for an angle.
    static_assert(std::is_same_v<decltype(rng.Range(0, 360.0f)), float>);
    static_assert(std::is_same_v<decltype(Random::Range(0, 10)), int>);
}

TEST(Random, DrawsAreRoughlyUniform) {
    RandomStream rng(2024);
    const int kDraws = 100000, kBins = 10;
    int counts[kBins] = {};
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
        counts[rng.Range(0, kBins)]++;
        sum += rng.value();
    }
    double chi2 = 0, expected = double(kDraws) / kBins;
    for (int c : counts) chi2 += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi2, 27.9);  // 9 degrees of freedom, p = 0.001
    EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
}

TEST(Random, GeometricDraws) {
    RandomStream rng(77);
    const int kDraws = 20000;
    Vector3 sphereSum, insideSum;
    double insideCubed = 0, circleSq = 0;
    Vector3 rotatedSum;
    for (int i = 0; i < kDraws; ++i) {
        Vector3 on = rng.onUnitSphere();
        ASSERT_NEAR(on.magnitude(), 1, 1e-5f);
        sphereSum += on;
        Vector3 in = rng.insideUnitSphere();
        ASSERT_LE(in.magnitude(), 1 + 1e-6f);
        insideSum += in;
        insideCubed += std::pow(in.magnitude(), 3);  // uniform in volume: r^3 ~ U(0, 1)
        Vector2 c = rng.insideUnitCircle();
        ASSERT_LE(c.magnitude(), 1 + 1e-6f);
        circleSq += c.sqrMagnitude();  // uniform in area: r^2 ~ U(0, 1)
        Quaternion q = rng.rotationUniform();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1, 1e-5f);
        rotatedSum += q * Vector3::forward;
    }
    EXPECT_LT((sphereSum / float(kDraws)).magnitude(), 0.03f);
    EXPECT_LT((insideSum / float(kDraws)).magnitude(), 0.03f);
    EXPECT_LT((rotatedSum / float(kDraws)).magnitude(), 0.03f);
    EXPECT_NEAR(insideCubed / kDraws, 0.5, 0.01);
    EXPECT_NEAR(circleSq / kDraws, 0.5, 0.01);
}

}  // namespace
