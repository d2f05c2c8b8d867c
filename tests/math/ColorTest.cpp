/*
 * Pins down the colour types: reading and writing hex text, conversion between float and byte
 * channels, arithmetic, HSV and gamma. Most cases compare against exact literals or named
 * constants, while HSV and gamma are also sent there and back. Range handling is part of what is
 * checked, such as clamping, rounding and NaN.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/Color.h"

using namespace engine;

namespace {

TEST(Color, FromHexAcceptsTheUsualForms) {
    struct Case {
        const char* text;
        Color expected;
    };
    const Case cases[] = {
        {"#FF0000", Color::red},
        {"#00ff0080", Color(0, 1, 0, 128 / 255.0f)},
        {"#F80", Color(1, 0x88 / 255.0f, 0)},
        {"#F80C", Color(1, 0x88 / 255.0f, 0, 0xCC / 255.0f)},
        {"0000FF", Color::blue},
        {"#00000000", Color::clear},
    };
    // A short form doubles each digit, so the 8 in #F80 becomes 0x88. The leading # may be left
    // out, and text without alpha digits gives an opaque colour.
    for (const auto& c : cases) {
        std::optional<Color> parsed = Color::FromHex(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text << " -> " << *parsed;
    }
}

TEST(Color, FromHexRejectsMalformedTextWithoutTouchingTheResult) {
    for (const char* bad : {"", "#", "#12345", "#1234567", "#GG0000", "#FF00001", "red", "#FF 000",
                            "##FF0000", "#FF0000 "}) {
        EXPECT_FALSE(Color::FromHex(bad).has_value()) << bad;
        // Magenta is a marker: a failed parse must leave the caller's colour as it was.
        Color keep = Color::magenta;
        EXPECT_FALSE(Color::TryParseHex(bad, keep)) << bad;
        EXPECT_EQ(keep, Color::magenta);
    }
    Color out;
    EXPECT_TRUE(Color::TryParseHex("#336699", out));
    EXPECT_EQ(out.ToHex(), "#336699");
    // Alpha is written only on request; 0.5 becomes 127.5, rounded to 128, which is 80 in hex.
    EXPECT_EQ(Color(1, 0, 0, 0.5f).ToHex(true), "#FF000080");
}

TEST(Color, Color32ConversionClampsAndRounds) {
    struct Case {
        float f;
        uint8_t byte;
    };
    const Case cases[] = {
        {0, 0},
        {1, 255},
        {1.5f, 255},
        {-1, 0},
        {0.5f, 128},  // 127.5 rounds to even 128
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {1 / 255.0f, 1},
        {0.2f, 51},
    };
    for (const auto& c : cases) {
        Color32 c32(Color(c.f, c.f, c.f, c.f));
        EXPECT_EQ(c32.r, c.byte) << c.f;
        EXPECT_EQ(c32.a, c.byte) << c.f;
    }
    Color back = Color32(255, 0, 51, 255);
    EXPECT_EQ(back, Color(1, 0, 0.2f, 1));
    // Red is the highest byte of the packed number and alpha the lowest.
    EXPECT_EQ(Color32::FromRGBA(0x11223344u), Color32(0x11, 0x22, 0x33, 0x44));
    EXPECT_EQ(Color32(0x11, 0x22, 0x33, 0x44).ToRGBA(), 0x11223344u);
}

TEST(Color, ArithmeticAndLerp) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3), Color::white);
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, -3), Color::black);
    EXPECT_EQ(Color(0.5f, 1, 0.2f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.25f, 0.5f, 0.2f, 0.5f));
    EXPECT_EQ(Color::white * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    // Sums are not clamped: the two alphas add up to 2, and taking 1 away leaves 1. Clamping the
    // sum first would end at 0.
    EXPECT_EQ(Color::red + Color::green - Color(0, 0, 0, 1), Color(1, 1, 0, 1));
    EXPECT_EQ(Color(), Color::black);  // default is opaque black
    EXPECT_EQ(Color::yellow, Color(1, 0.92156863f, 0.015686275f, 1));
    // Blending bytes drops the fraction, so alpha 127.5 gives 127, whereas converting a float
    // colour rounds it to 128.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(200, 100, 50, 255), 0.5f),
              Color32(100, 50, 25, 127));
    EXPECT_EQ(Color::red.ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
    EXPECT_EQ(fmt::format("{}", Color32(1, 2, 3, 4)), "RGBA(1, 2, 3, 4)");
}

TEST(Color, HsvRoundTrip) {
    EXPECT_EQ(Color::HSVToRGB(0, 1, 1), Color::red);
    EXPECT_EQ(Color::HSVToRGB(1 / 3.0f, 1, 1), Color::green);
    EXPECT_EQ(Color::HSVToRGB(2 / 3.0f, 1, 1), Color::blue);
    EXPECT_EQ(Color::HSVToRGB(0.5f, 0, 0.25f), Color(0.25f, 0.25f, 0.25f));
    for (Color c : {Color(0.2f, 0.4f, 0.9f), Color(0.9f, 0.1f, 0.3f), Color(0.5f, 0.5f, 0.1f),
                    Color(0.7f, 0.7f, 0.7f), Color(1, 0, 0.0001f)}) {
        // Grey has no hue of its own, yet must still give one in range. The last colour lies just
        // below a full turn: its raw hue is slightly negative and has to wrap to just under 1.
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        EXPECT_GE(h, 0);
        EXPECT_LT(h, 1);
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c) << c;
    }
}

TEST(Color, GammaConversion) {
    // The sRGB curve takes 0.5 to ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214, and leaves 0 and 1
    // in place.
    Color lin = Color(0.5f, 0, 1, 0.3f).linear();
    EXPECT_NEAR(lin.r, 0.21404f, 1e-4f);
    EXPECT_EQ(lin.a, 0.3f);  // alpha is not gamma-encoded
    EXPECT_EQ(lin.gamma(), Color(0.5f, 0, 1, 0.3f));
}

}  // namespace
