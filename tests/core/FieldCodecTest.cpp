// Field codecs reject values their field cannot hold, instead of storing a wrapped or infinite
// number.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/FieldCodec.h"

using namespace engine;

namespace {

// Gathers the error messages so that a test can count them. The field path and reference callbacks
// do nothing.
class CollectErrors final : public ReadContext {
public:
    std::vector<std::string> errors;
    void Error(std::string_view m) override { errors.emplace_back(m); }
    void PushField(std::string_view) override {}
    void PopField() override {}
    void RequestRef(std::string, std::function<bool(GameObject*)>) override {}
};

// True when the codec accepts the text and yields the expected value. It also checks that the
// return value and the error list agree.
template <class I>
bool ReadsAs(const char* json, I expected) {
    CollectErrors ctx;
    I value{};
    bool ok = FieldCodec<I>::Read(value, nlohmann::json::parse(json), ctx);
    EXPECT_EQ(ok, ctx.errors.empty()) << json;
    return ok && value == expected;
}

// True when reading fails with exactly one error. The field starts at 7, so a codec that stored
// first and checked the range later would be caught.
template <class I>
bool Rejects(const char* json) {
    CollectErrors ctx;
    I value = 7;
    bool ok = FieldCodec<I>::Read(value, nlohmann::json::parse(json), ctx);
    EXPECT_EQ(value, 7) << json << ": a rejected value leaves the field as it was";
    return !ok && ctx.errors.size() == 1;
}

TEST(FieldCodecs, IntegersOutsideTheFieldsRangeAreErrors) {
    EXPECT_TRUE(ReadsAs<int>("-2147483648", INT32_MIN));
    EXPECT_TRUE(ReadsAs<int>("2147483647", INT32_MAX));
    EXPECT_TRUE(Rejects<int>("10000000000"));
    EXPECT_TRUE(Rejects<int>("-2147483649"));
    // Squeezed into a signed 64-bit number this would become -1, which fits an int, so the
    // unsigned case needs its own check.
    EXPECT_TRUE(Rejects<int>("18446744073709551615"));
    EXPECT_TRUE(ReadsAs<uint8_t>("255", uint8_t{255}));
    EXPECT_TRUE(Rejects<uint8_t>("256"));
    // Wrapped, this would be stored as 4294967295.
    EXPECT_TRUE(Rejects<uint32_t>("-1"));
    EXPECT_TRUE(ReadsAs<int64_t>("-9223372036854775808", INT64_MIN));
    EXPECT_TRUE(Rejects<int64_t>("9223372036854775808"));
    EXPECT_TRUE(ReadsAs<uint64_t>("18446744073709551615", UINT64_MAX));
    EXPECT_TRUE(Rejects<int>("1.5"));
}

TEST(FieldCodecs, NumbersBeyondTheFloatRangeAreErrors) {
    // As a float they would turn infinite, and an infinity cannot be written back as JSON.
    EXPECT_TRUE(ReadsAs<float>("3.4e38", 3.4e38f));
    // Too small for a float is no error: the value rounds to zero.
    EXPECT_TRUE(ReadsAs<float>("1e-50", 0.0f));
    // The largest float is about 3.403e38, so 3.4e38 fits and this does not.
    EXPECT_TRUE(Rejects<float>("3.5e38"));
    EXPECT_TRUE(Rejects<float>("-1e39"));
    EXPECT_TRUE(ReadsAs<double>("1e300", 1e300));
}

}  // namespace
