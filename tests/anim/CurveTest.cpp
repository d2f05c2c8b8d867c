// Animation curves against hand-computed values, and their prefab form.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/CurveCodec.h"

using namespace engine;

namespace {

// Checks curve evaluation at single points against values worked out by hand, then the rules for
// adding keys, then the JSON form. The evaluation table covers empty and one-key curves, clamping,
// tangents, steps and wrap modes. The codec test reads a curve, writes it and reads it back,
// comparing the two by what they evaluate to, and then feeds in malformed input that must leave
// its target as it was.
TEST(AnimationCurve, EvaluatesLikeTheBigEngines) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        AnimationCurve curve;
        float time, expected;
    };
    // The slope is 2 over a span of 2, so time 3 loops to time 1 and gives 2. Ping-pong mirrors 3
    // to 1, also 2, and -0.5 to 0.5, which gives 1.
    AnimationCurve loop = AnimationCurve::Linear(0, 0, 2, 4);
    loop.postWrapMode = WrapMode::Loop;
    AnimationCurve pingPong = AnimationCurve::Linear(0, 0, 2, 4);
    pingPong.postWrapMode = WrapMode::PingPong;
    pingPong.preWrapMode = WrapMode::PingPong;
    const Case cases[] = {
        {"empty curve is 0", AnimationCurve(), 0.5f, 0},
        {"one key is constant", AnimationCurve({{1, 7, 0, 0}}), -3, 7},
        {"linear midpoint", AnimationCurve::Linear(0, 0, 1, 10), 0.25f, 2.5f},
        {"clamped before", AnimationCurve::Linear(0, 0, 1, 10), -1, 0},
        {"clamped after", AnimationCurve::Linear(0, 0, 1, 10), 2, 10},
        // Flat tangents: smoothstep 3s^2 - 2s^3 at s = 0.25 is 0.15625.
        {"ease in out", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease in out middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        // Hermite with p0 = 0, m0 = 2 (tangent 2, dt 1), p1 = 1, m1 = 0 at s = 0.5:
        // h10 * 2 + h01 = 0.125 * 2 + 0.5 = 0.75.
        {"tangents shape the span", AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}}), 0.5f, 0.75f},
        // Tangents are per unit of time: the same shape over 2 s, tangent 1, at t = 1.
        {"tangents scale with the span", AnimationCurve({{0, 0, 0, 1}, {2, 1, 0, 0}}), 1, 0.75f},
        {"step key holds", AnimationCurve({{0, 3, 0, inf}, {1, 9, 0, 0}}), 0.99f, 3},
        {"step reaches next key", AnimationCurve({{0, 3, 0, inf}, {1, 9, 0, 0}}), 1, 9},
        {"loop wraps", loop, 3, 2},
        {"ping-pong comes back", pingPong, 3, 2},
        {"ping-pong before start", pingPong, -0.5f, 1},
        {"three keys, second span", AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 3, 2, 2}}),
         1.5f,
         // p0 = 1, m0 = 1, p1 = 3, m1 = 2, s = 0.5: 0.5 + 0.125 + 1.5 - 0.25 = 1.875
         1.875f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurve, KeysStayOrderedAndUnique) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    // AddKey returns the new key's index: time 0 sorts in front, so the key at time 1 moves to
    // index 1, where it is read below.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 99), -1) << "a second key at the same time is refused";
    EXPECT_EQ(c.AddKey(std::nanf(""), 1), -1);
    EXPECT_EQ(c.length(), 2);
    EXPECT_FLOAT_EQ(c.keys()[1].value, 10);
    EXPECT_FLOAT_EQ(c.Evaluate(std::nanf("")), 0) << "NaN time reads the first key, not NaN";
}

// Keeps only the latest error text; the other overrides are empty because these curves hold no
// object references.
struct Ctx : ReadContext, WriteContext {
    std::string error;
    void Error(std::string_view m) override { error = std::string(m); }
    void PushField(std::string_view) override {}
    void PopField() override {}
    void RequestRef(std::string, std::function<bool(GameObject*)>) override {}
    std::optional<std::string> PathOf(const Object*) override { return std::nullopt; }
};

TEST(CurveCodec, ReadsWritesAndRejects) {
    Ctx ctx;
    AnimationCurve c;
    // Mixes the accepted key forms: a time and value pair, an object with named fields, and four
    // numbers with tangents.
    ASSERT_TRUE(FieldCodec<AnimationCurve>::Read(
        c,
        nlohmann::json::parse(
            R"({"keys": [[0, 0], {"time": 1, "value": 2, "outTangent": "inf"}, [2, 5, 1, 1]], "postWrapMode": "Loop"})"),
        ctx))
        << ctx.error;
    EXPECT_EQ(c.length(), 3);
    EXPECT_TRUE(std::isinf(c.keys()[1].outTangent));
    EXPECT_EQ(c.postWrapMode, WrapMode::Loop);
    nlohmann::json out;
    FieldCodec<AnimationCurve>::Write(c, out, ctx);
    AnimationCurve back;
    ASSERT_TRUE(FieldCodec<AnimationCurve>::Read(back, out, ctx));
    // 0.3 lies in the first span and 1.5 in the step; 2.7 and 5.1 pass the last key at 2 and loop
    // back to 0.7 and 1.1.
    for (float t : {0.3f, 1.5f, 2.7f, 5.1f}) EXPECT_FLOAT_EQ(back.Evaluate(t), c.Evaluate(t));

    AnimationCurve untouched = AnimationCurve::Linear(0, 1, 1, 2);
    // The last entry has valid keys and fails only on its wrap mode, so it catches a reader that
    // stores the keys before checking the rest.
    for (const char* bad :
         {R"([1, 2])", R"({"keys": 3})", R"({"keys": [[0]]})", R"({"keys": [["a", 1]]})",
          R"({"keys": [[0, 1]], "preWrapMode": "Spin"})"}) {
        AnimationCurve target = untouched;
        // Cleared for each input, so an earlier message cannot stand in for a missing one.
        ctx.error.clear();
        EXPECT_FALSE(FieldCodec<AnimationCurve>::Read(target, nlohmann::json::parse(bad), ctx))
            << bad;
        EXPECT_FALSE(ctx.error.empty()) << bad;
        EXPECT_FLOAT_EQ(target.Evaluate(0.5f), 1.5f) << "a failed read leaves the field alone";
    }
}

}  // namespace
