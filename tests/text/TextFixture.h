#pragma once
// The game's shipped fonts, loaded once for all text tests.

#include <gtest/gtest.h>

#include "engine/text/FontFallbackChain.h"
#include "engine/text/TextLayout.h"

namespace engine::test {

// Indices in assets/Fonts/fallback-order.txt.
inline constexpr int kLatinFont = 0, kArabicFont = 1, kCjkFont = 2;

inline const FontFallbackChain& GameFonts() {
    static const FontFallbackChain chain =
        FontFallbackChain::LoadFromFolder(RAGSWING_SOURCE_DIR "/assets/Fonts");
    return chain;
}

}  // namespace engine::test
