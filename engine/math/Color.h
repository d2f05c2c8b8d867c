#pragma once
// Colours. Color holds linear-or-sRGB floats 0..1 as authored (the renderer decides the space);
// Color32 holds 8-bit channels for textures and vertex colours.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"
#include "engine/math/TextFormat.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Color32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    /// Default is opaque black.
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr explicit operator Vector4() const { return {r, g, b, a}; }

    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    /// The engines' warm yellow (1, 0.92, 0.016), not pure (1, 1, 0).
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    /// Fully transparent black.
    static const Color clear;

    constexpr float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    constexpr float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    friend constexpr Color operator+(Color x, Color y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(Color x, Color y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    /// Component-wise product (tinting).
    friend constexpr Color operator*(Color x, Color y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(Color x, float d) {
        return {x.r * d, x.g * d, x.b * d, x.a * d};
    }
    friend constexpr Color operator*(float d, Color x) { return x * d; }
    friend constexpr Color operator/(Color x, float d) {
        return {x.r / d, x.g / d, x.b / d, x.a / d};
    }
    constexpr Color& operator+=(Color y) { return *this = *this + y; }
    constexpr Color& operator-=(Color y) { return *this = *this - y; }
    constexpr Color& operator*=(Color y) { return *this = *this * y; }
    constexpr Color& operator*=(float d) { return *this = *this * d; }
    /// Equal within 1e-5 (as Vector4).
    friend constexpr bool operator==(Color x, Color y) {
        return Vector4(x.r, x.g, x.b, x.a) == Vector4(y.r, y.g, y.b, y.a);
    }
    friend constexpr bool operator!=(Color x, Color y) { return !(x == y); }

    /// Interpolates all four channels, t clamped to [0, 1].
    static constexpr Color Lerp(Color x, Color y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }
    static constexpr Color LerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }

    /// Perceived brightness (0.299 r + 0.587 g + 0.114 b).
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    /// sRGB-encoded colour converted to linear light (alpha unchanged).
    Color linear() const {
        return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g),
                Mathf::GammaToLinearSpace(b), a};
    }
    /// Linear-light colour converted to sRGB encoding (alpha unchanged).
    Color gamma() const {
        return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g),
                Mathf::LinearToGammaSpace(b), a};
    }

    /// Parses "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits of either case; the '#' is
    /// optional). Alpha defaults to opaque. Anything else gives nullopt.
    static std::optional<Color> FromHex(std::string_view text);
    /// FromHex with an out parameter; result is left untouched on failure.
    static bool TryParseHex(std::string_view text, Color& result);
    /// "#RRGGBB" or, with alpha, "#RRGGBBAA" (channels clamped to 0..1, rounded).
    std::string ToHex(bool withAlpha = false) const;

    /// Hue, saturation and value all 0..1 to an opaque RGB colour.
    static Color HSVToRGB(float h, float s, float v);
    static void RGBToHSV(Color rgb, float& h, float& s, float& v);

    bool IsFinite() const {
        return std::isfinite(r) && std::isfinite(g) && std::isfinite(b) && std::isfinite(a);
    }
    /// "RGBA(1.000, 0.000, 0.000, 1.000)"
    std::string ToString() const;
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

/// 8-bit RGBA colour, 0..255 per channel.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    /// From a float colour: each channel clamped to 0..1, times 255, rounded.
    Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    /// To a float colour: each channel / 255.
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    friend constexpr bool operator==(Color32 x, Color32 y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend constexpr bool operator!=(Color32 x, Color32 y) { return !(x == y); }

    /// Interpolates all four channels, t clamped to [0, 1].
    static Color32 Lerp(Color32 x, Color32 y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }
    static Color32 LerpUnclamped(Color32 x, Color32 y, float t) {
        auto ch = [t](uint8_t p, uint8_t q) {
            float v = p + (q - p) * t;
            return static_cast<uint8_t>(Mathf::Clamp(v, 0.0f, 255.0f));
        };
        return {ch(x.r, y.r), ch(x.g, y.g), ch(x.b, y.b), ch(x.a, y.a)};
    }

    /// Packed as 0xRRGGBBAA.
    constexpr uint32_t ToRGBA() const {
        return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
    }
    static constexpr Color32 FromRGBA(uint32_t rgba) {
        return {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
    }

    /// "RGBA(255, 0, 0, 255)"
    std::string ToString() const;

private:
    static uint8_t ToByte(float f) {
        // NaN counts as 0.
        float c = f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
        return static_cast<uint8_t>(Mathf::Round(c * 255.0f));
    }
};

std::ostream& operator<<(std::ostream& os, const Color& c);
std::ostream& operator<<(std::ostream& os, const Color32& c);

}  // namespace engine

ENGINE_MATH_FORMATTER(engine::Color);
ENGINE_MATH_FORMATTER(engine::Color32);
