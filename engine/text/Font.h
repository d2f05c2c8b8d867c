#pragma once
// A font face loaded from file bytes: glyph coverage, metrics and bitmaps at any pixel size
// (FreeType), and shaping of a run of text into positioned glyphs (HarfBuzz). Neither library's
// types show here. Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Vertical metrics at one pixel size, in pixels (y up from the baseline).
struct FontMetrics {
    float ascender = 0;    ///< pixels above the baseline
    float descender = 0;   ///< pixels below the baseline, negative
    float lineHeight = 0;  ///< pixels from one baseline to the next at line spacing 1
};

/// One glyph rasterised as 8-bit coverage.
struct GlyphBitmap {
    int width = 0;                ///< pixels
    int height = 0;               ///< pixels
    int bearingX = 0;             ///< pixels from the pen position to the bitmap's left edge
    int bearingY = 0;             ///< pixels from the baseline up to the bitmap's top edge
    std::vector<uint8_t> pixels;  ///< width * height coverage values, top row first
};

/// A glyph out of the shaper, in the visual order of its run.
struct ShapedGlyph {
    uint32_t glyph = 0;    ///< glyph id in the font
    uint32_t cluster = 0;  ///< index of the first code point it stands for
    float xAdvance = 0;    ///< pixels
    float xOffset = 0;     ///< pixels
    float yOffset = 0;     ///< pixels, y up
};

/// What the shaper needs to know about a run beyond its text.
struct ShapeParams {
    uint32_t script = 0;  ///< ISO 15924 tag as HarfBuzz spells it ('Arab', 'Latn', ...); 0 guesses
    bool rightToLeft = false;
    std::string language;  ///< BCP 47 ("ar", "ja", "zh-Hans"); empty for none
};

class Font {
public:
    /// Loads face `faceIndex` of a TrueType/OpenType font or collection held in `bytes`. Returns
    /// null (and logs the reason with `name`) when the bytes are not a usable font.
    static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> bytes, std::string name,
                                           int faceIndex = 0);
    /// Reads the file and loads it as above; null (logged) when it is missing or not a font.
    static std::shared_ptr<Font> FromFile(const std::filesystem::path& file, int faceIndex = 0);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Unique per run: glyph atlases key their entries by it.
    uint32_t id() const { return id_; }
    /// File name or the name given at load, for logs.
    const std::string& name() const { return name_; }

    /// Whether the font maps this character to a real glyph (not the missing-glyph box).
    bool HasGlyph(char32_t codepoint) const;
    uint32_t GlyphIndex(char32_t codepoint) const;
    uint32_t glyphCount() const;

    FontMetrics Metrics(float pixelSize) const;

    /// Rasterises a glyph at a pixel size (em size in pixels). A glyph without ink (a space)
    /// gives a 0x0 bitmap and true; false only when the glyph cannot be loaded.
    bool Rasterize(uint32_t glyph, float pixelSize, GlyphBitmap& out) const;

    /// Shapes code points [itemStart, itemStart + itemLength) of `text`; the rest of `text` is
    /// context (for joining across run edges). Clusters are indices into `text`. Glyphs are
    /// appended in visual order (reversed for right to left).
    void Shape(const char32_t* text, int textLength, int itemStart, int itemLength,
               const ShapeParams& params, float pixelSize, std::vector<ShapedGlyph>& out) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl, std::string name);
    std::unique_ptr<Impl> impl_;
    std::string name_;
    uint32_t id_;
};

}  // namespace engine
