/*
 * Converts colours between float channels, hex text and hue, saturation and value. Parsing checks
 * the length and each digit before it builds a colour, so bad text never gives a partial result.
 * Writing goes through Color32, which does the clamping and rounding. Hue is a fraction of a full
 * turn and is split into six sectors in both directions.
 */
#include "engine/math/Color.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    int digits[8];
    // Must run before the loop below, since digits has room for only eight entries.
    if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8)
        return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        digits[i] = HexDigit(text[i]);
        if (digits[i] < 0) return std::nullopt;
    }
    int ch[4] = {0, 0, 0, 255};
    if (text.size() <= 4) {
        // Short form: each digit is doubled, #F80 == #FF8800.
        for (size_t i = 0; i < text.size(); ++i) ch[i] = digits[i] * 17;
    } else {
        // "80" gives 8 * 16 + 0 = 128.
        for (size_t i = 0; i < text.size() / 2; ++i) ch[i] = digits[2 * i] * 16 + digits[2 * i + 1];
    }
    return Color(ch[0] / 255.0f, ch[1] / 255.0f, ch[2] / 255.0f, ch[3] / 255.0f);
}

bool Color::TryParseHex(std::string_view text, Color& result) {
    std::optional<Color> c = FromHex(text);
    if (!c) return false;
    result = *c;
    return true;
}

std::string Color::ToHex(bool withAlpha) const {
    Color32 c(*this);
    if (withAlpha) return fmt::format("#{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a);
    return fmt::format("#{:02X}{:02X}{:02X}", c.r, c.g, c.b);
}

Color Color::HSVToRGB(float h, float s, float v) {
    s = Mathf::Clamp01(s);
    if (s == 0.0f) return {v, v, v, 1.0f};
    h = Mathf::Repeat(h, 1.0f) * 6.0f;
    // Repeat can return its upper bound: a hue of -1e-9 rounds to 1, so h is 6. The clamp keeps
    // sector 5 with f = 1, giving {v, p, p}, the same red as hue 0.
    int sector = Mathf::Clamp(static_cast<int>(h), 0, 5);
    float f = h - static_cast<float>(sector);
    float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    float mx = Mathf::Max(Mathf::Max(c.r, c.g), c.b);
    float mn = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
    float d = mx - mn;
    v = mx;
    s = mx > 0.0f ? d / mx : 0.0f;
    // Greys have no hue, and leaving here avoids dividing by zero below.
    if (d <= 0.0f) {
        h = 0.0f;
        return;
    }
    float hue;
    if (mx == c.r)
        hue = (c.g - c.b) / d;
    else if (mx == c.g)
        hue = 2.0f + (c.b - c.r) / d;
    else
        hue = 4.0f + (c.r - c.g) / d;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, which wraps to about
    // 0.917.
    h = Mathf::Repeat(hue / 6.0f, 1.0f);
    if (h >= 1.0f) h = 0.0f;
}

}  // namespace engine
