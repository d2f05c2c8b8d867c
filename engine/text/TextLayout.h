#pragma once
// Lays out a UTF-8 text in a box: paragraphs split at '\n', script and direction runs, a font per
// run from the fallback chain, HarfBuzz shaping with each run's script, direction and language,
// word wrapping (CJK may break between characters), bidirectional reordering of each line
// (an Arabic paragraph reads right to left, numbers and Latin inside it left to right),
// alignment and line spacing. Produces glyph quads in pixels that refer to a GlyphAtlas page.
//
//   engine::TextLayoutSettings s;
//   s.fontSize = 36; s.boxWidth = 600; s.boxHeight = 200;
//   s.horizontal = engine::HorizontalAlignment::Center;
//   engine::TextLayoutResult r = engine::LayoutText("Loading...", s, chain, atlas);
//   for (const engine::GlyphQuad& q : r.quads) ...  // draw with atlas.page(q.page)

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/FontFallbackChain.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {

enum class HorizontalAlignment : uint8_t { Left, Center, Right };
enum class VerticalAlignment : uint8_t { Top, Middle, Bottom };

struct TextLayoutSettings {
    float fontSize = 32;  ///< pixels (em size)
    float boxWidth = 0;   ///< pixels; lines wrap at it and align within it (0: no wrapping)
    float boxHeight = 0;  ///< pixels; lines align vertically within it
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    bool wrap = true;       ///< break lines that are wider than boxWidth
    float lineSpacing = 1;  ///< multiple of the primary font's line height
    /// BCP 47 language of the text ("ja", "ko", "zh-Hans", "zh-Hant", "vi", ...), choosing the
    /// regional glyph forms of Han characters. Empty: taken from the text (kana: Japanese,
    /// Hangul: Korean, otherwise simplified Chinese).
    std::string language;
};

/// One glyph to draw: a textured rectangle.
struct GlyphQuad {
    float x0 = 0, y0 = 0;     ///< bottom-left corner, pixels, origin at the box's bottom left, y up
    float x1 = 0, y1 = 0;     ///< top-right corner, pixels
    float u0 = 0, v0 = 0;     ///< atlas texture coordinates at (x0, y0)
    float u1 = 0, v1 = 0;     ///< atlas texture coordinates at (x1, y1)
    int page = 0;             ///< atlas page
    int font = 0;             ///< index in the fallback chain
    uint32_t glyph = 0;       ///< glyph id in that font
    uint32_t byteOffset = 0;  ///< where in the UTF-8 text the character(s) it draws start
    int line = 0;
};

struct TextLine {
    uint32_t byteStart = 0, byteEnd = 0;  ///< the line's text, [start, end) in the UTF-8 input
    float x = 0;                       ///< pixels: left edge of the line's ink run after alignment
    float width = 0;                   ///< pixels: advance width without trailing spaces
    float baseline = 0;                ///< pixels, y up from the box's bottom
    bool rightToLeft = false;          ///< the line's paragraph reads right to left
    int firstQuad = 0, quadCount = 0;  ///< its quads, left to right
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;  ///< line by line, each line left to right
    std::vector<TextLine> lines;
    float width = 0;   ///< pixels: widest line
    float height = 0;  ///< pixels: from the first line's ascender to the last line's descender
    uint64_t atlasGeneration = 0;  ///< the atlas generation the quads refer to
};

/// Lays the text out. Malformed UTF-8 shows as replacement characters; an empty chain gives
/// no quads (and the lines still).
TextLayoutResult LayoutText(std::string_view utf8, const TextLayoutSettings& settings,
                            const FontFallbackChain& fonts, GlyphAtlas& atlas);

/// The same lines and sizes without quads and without rasterising anything: for a text's
/// preferred size and for fitting.
TextLayoutResult MeasureText(std::string_view utf8, const TextLayoutSettings& settings,
                             const FontFallbackChain& fonts);

/// The largest whole font size in [minSize, maxSize] (pixels) at which the text, wrapped as
/// `settings` says, fits the box (boxHeight 0: any height; boxWidth 0: any width); minSize when
/// even that does not fit. For texts that must shrink to fit a button in every language.
float FitFontSize(std::string_view utf8, const TextLayoutSettings& settings,
                  const FontFallbackChain& fonts, float minSize, float maxSize);

}  // namespace engine
