/*
 * Decodes UTF-8 in one forward pass, recording for each code point the byte offset where it
 * starts.
 */
#include "engine/text/Utf8.h"

namespace engine {

DecodedText DecodeUtf8(std::string_view text) {
    DecodedText out;
    out.codepoints.reserve(text.size());
    out.byteOffsets.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        char32_t cp = 0xFFFD;
        size_t len = 1;
        // The bounds test runs first, so a sequence cut off at the end of the text is never read
        // past.
        auto cont = [&](size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF && cont(1)) {
            cp = char32_t(c & 0x1F) << 6 | (s[i + 1] & 0x3F);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
            // E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
            char32_t v =
                char32_t(c & 0x0F) << 12 | char32_t(s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
            // Overlong forms and surrogates keep len at 1, so ED A0 80 becomes three U+FFFD.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) cp = v, len = 3;
        } else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            char32_t v = char32_t(c & 0x07) << 18 | char32_t(s[i + 1] & 0x3F) << 12 |
                         char32_t(s[i + 2] & 0x3F) << 6 | (s[i + 3] & 0x3F);
            if (v >= 0x10000 && v <= 0x10FFFF) cp = v, len = 4;
        }
        out.codepoints.push_back(cp);
        out.byteOffsets.push_back(uint32_t(i));
        i += len;
    }
    return out;
}

}  // namespace engine
