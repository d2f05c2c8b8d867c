/*
 * Turns font file bytes into glyph ids, scaled metrics, coverage bitmaps and shaped runs. FromFile
 * reads a file and hands its bytes to FromBytes, which opens them twice: as a FreeType face for
 * Metrics and Rasterize, and as a HarfBuzz font for glyph lookup and Shape. Rasterize and Shape
 * are const but change shared state inside Impl (the FreeType size and glyph slot, the HarfBuzz
 * scale, the shaping buffer), so calls on one font must not overlap.
 */
#include "engine/text/Font.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include "engine/base/Log.h"

namespace engine {

// Owns both libraries' handles and the bytes they point into. Handles start null, so FromBytes can
// return at any step and the destructor frees just what was made.
struct Font::Impl {
    std::vector<uint8_t> bytes;  // FreeType and HarfBuzz read the face from here
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    hb_buffer_t* buffer = nullptr;
    FT_F26Dot6 currentSize = 0;

    // Handles go before the things they were made from, the face before its library. The body runs
    // before the members are destroyed, so the bytes are still there while the faces close.
    ~Impl() {
        if (buffer) hb_buffer_destroy(buffer);
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Sizes are in 1/64 pixel, and at 72 dpi a point equals a pixel, so 12.5 becomes 800 and gives
    // a 12.5-pixel em. A size is remembered only once FreeType accepts it, so a refused one is
    // tried again.
    bool SetSize(float pixelSize) {
        const FT_F26Dot6 size = FT_F26Dot6(std::lround(pixelSize * 64.0f));
        if (size == currentSize) return true;
        if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) return false;
        currentSize = size;
        return true;
    }
};

namespace {
// Counts up from 1 and does not go back when a font is destroyed, so a later font does not match
// glyphs cached under an old id.
std::atomic<uint32_t> g_nextFontId{1};
}

Font::Font(std::unique_ptr<Impl> impl, std::string name)
    : impl_(std::move(impl)), name_(std::move(name)), id_(g_nextFontId++) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::vector<uint8_t> bytes, std::string name, int faceIndex) {
    auto impl = std::make_unique<Impl>();
    // Moved in before either face opens: both libraries keep pointers into this buffer, so it must
    // not be resized or replaced afterwards.
    impl->bytes = std::move(bytes);
    if (impl->bytes.empty()) {
        Log::Error("font {}: no bytes", name);
        return nullptr;
    }
    if (FT_Init_FreeType(&impl->library) != 0) {
        Log::Error("font {}: FreeType could not start", name);
        return nullptr;
    }
    FT_Error err = FT_New_Memory_Face(impl->library, impl->bytes.data(),
                                      FT_Long(impl->bytes.size()), faceIndex, &impl->face);
    if (err != 0) {
        Log::Error("font {}: not a usable font (FreeType error {}, face {})", name, int(err),
                   faceIndex);
        return nullptr;
    }
    if (!FT_IS_SCALABLE(impl->face)) {
        Log::Error("font {}: bitmap-only fonts are not supported", name);
        return nullptr;
    }
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    impl->blob =
        hb_blob_create(reinterpret_cast<const char*>(impl->bytes.data()),
                       unsigned(impl->bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    impl->hbFace = hb_face_create(impl->blob, unsigned(faceIndex));
    impl->hbFont = hb_font_create(impl->hbFace);
    hb_ot_font_set_funcs(impl->hbFont);
    impl->buffer = hb_buffer_create();
    // HarfBuzz hands back an empty object instead of null on failure, so the glyph count and the
    // buffer itself are asked.
    if (hb_face_get_glyph_count(impl->hbFace) == 0 ||
        !hb_buffer_allocation_successful(impl->buffer)) {
        Log::Error("font {}: the shaper cannot read it", name);
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(std::move(impl), std::move(name)));
}

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file, int faceIndex) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("font {}: cannot open the file", file.string());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return FromBytes(std::move(bytes), file.filename().string(), faceIndex);
}

uint32_t Font::GlyphIndex(char32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(impl_->hbFont, codepoint, &glyph) ? glyph : 0;
}

bool Font::HasGlyph(char32_t codepoint) const {
    return GlyphIndex(codepoint) != 0;
}

uint32_t Font::glyphCount() const {
    return hb_face_get_glyph_count(impl_->hbFace);
}

// With 1000 units per em at 20 pixels the scale is 0.02: ascender 800, descender -200 and height
// 900 give 16, -4 and 18. The line height is then raised to 20, so it covers ascender and
// descender.
FontMetrics Font::Metrics(float pixelSize) const {
    const FT_Face face = impl_->face;
    const float scale = pixelSize / float(face->units_per_EM);
    FontMetrics m;
    m.ascender = float(face->ascender) * scale;
    m.descender = float(face->descender) * scale;
    m.lineHeight = float(face->height) * scale;
    if (m.lineHeight < m.ascender - m.descender) m.lineHeight = m.ascender - m.descender;
    return m;
}

bool Font::Rasterize(uint32_t glyph, float pixelSize, GlyphBitmap& out) const {
    out = GlyphBitmap{};
    if (!impl_->SetSize(pixelSize)) return false;
    if (FT_Load_Glyph(impl_->face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0)
        return false;
    FT_GlyphSlot slot = impl_->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0)
        return false;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return bm.width == 0 || bm.rows == 0;
    out.width = int(bm.width);
    out.height = int(bm.rows);
    out.bearingX = slot->bitmap_left;
    out.bearingY = slot->bitmap_top;
    out.pixels.resize(size_t(out.width) * out.height);
    // Rows are copied one at a time because the pitch may exceed the width: a 5-pixel row may take
    // 8 bytes, of which 5 are kept.
    for (int y = 0; y < out.height; ++y) {
        // A negative pitch means the rows are stored bottom first.
        const int srcRow = bm.pitch >= 0 ? y : out.height - 1 - y;
        std::memcpy(out.pixels.data() + size_t(y) * out.width,
                    bm.buffer + std::ptrdiff_t(srcRow) * std::abs(bm.pitch), size_t(out.width));
    }
    return true;
}

void Font::Shape(const char32_t* text, int textLength, int itemStart, int itemLength,
                 const ShapeParams& params, float pixelSize, std::vector<ShapedGlyph>& out) const {
    if (itemLength <= 0) return;
    hb_buffer_t* buf = impl_->buffer;
    hb_buffer_clear_contents(buf);
    static_assert(sizeof(char32_t) == sizeof(uint32_t));
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text), textLength,
                        unsigned(itemStart), itemLength);
    hb_buffer_set_direction(buf, params.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (params.script != 0) hb_buffer_set_script(buf, hb_script_t(params.script));
    if (!params.language.empty())
        hb_buffer_set_language(buf, hb_language_from_string(params.language.c_str(), -1));
    // Fills in only what is still unset, so the direction above stands and a script of 0 is
    // guessed from the text.
    hb_buffer_guess_segment_properties(buf);
    // A scale in 1/64 pixel makes positions come out in that unit: 16 pixels give 1024, and an
    // advance of 640 reads back as 10 pixels.
    const int scale = int(std::lround(pixelSize * 64.0f));
    hb_font_set_scale(impl_->hbFont, scale, scale);
    hb_shape(impl_->hbFont, buf, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    out.reserve(out.size() + count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        g.xAdvance = float(pos[i].x_advance) / 64.0f;
        g.xOffset = float(pos[i].x_offset) / 64.0f;
        g.yOffset = float(pos[i].y_offset) / 64.0f;
        out.push_back(g);
    }
}

}  // namespace engine
