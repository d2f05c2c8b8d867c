/*
 * Draws on an RGBA image in memory and writes it as PNG. Rectangles, lines and text pass through
 * Blend, which drops pixels outside the picture and mixes by alpha and coverage; StrokeRect is
 * built from FillRect, and Disc from Line. Drawing a picture is the exception: it averages source
 * pixels and overwrites the target. TextPen lays text out with the engine's fonts and its own
 * glyph atlas, then blends the glyph bitmaps pixel by pixel into a Picture.
 */
#include "tools/common/Picture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Paths.h"
#include "engine/text/TextLayout.h"

namespace tool_picture {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

/// Distance from (px, py) to the segment from (x0, y0) to (x1, y1).
float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    // t tells how far along the segment the nearest point lies, clamped to its ends: from (0, 0)
    // to (10, 0), the point (13, 4) gives 1.3, so 1, and the distance 5. A segment of no length
    // keeps t at 0, which Disc depends on.
    const float dx = x1 - x0, dy = y1 - y0;
    const float lengthSquared = dx * dx + dy * dy;
    const float t =
        lengthSquared > 0 ? Clamp01(((px - x0) * dx + (py - y0) * dy) / lengthSquared) : 0;
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

}  // namespace

Picture::Picture(int width, int height, Rgba background) {
    image_.width = std::max(width, 1);
    image_.height = std::max(height, 1);
    image_.pixels.resize(size_t(image_.width) * size_t(image_.height) * 4);
    for (size_t i = 0; i < image_.pixels.size(); i += 4) {
        image_.pixels[i] = background.r;
        image_.pixels[i + 1] = background.g;
        image_.pixels[i + 2] = background.b;
        image_.pixels[i + 3] = background.a;
    }
}

void Picture::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    // Alpha and coverage multiply: at alpha 128 and full coverage a is about 0.5, so 200 over 100
    // gives 150.
    const float a = Clamp01(coverage) * float(c.a) / 255.0f;
    if (a <= 0) return;
    uint8_t* p = image_.At(x, y);
    const uint8_t source[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) p[i] = uint8_t(std::lround(float(p[i]) + (source[i] - p[i]) * a));
    p[3] = uint8_t(std::lround(float(p[3]) + (255 - p[3]) * a));
}

void Picture::FillRect(const Box& b, Rgba c) {
    // The edges are rounded, not the size, so boxes that share an edge neither overlap nor leave a
    // gap: x 0.4 with width 10.3 ends at 11, where a box starting at 10.7 begins.
    const int x0 = int(std::lround(b.x)), y0 = int(std::lround(b.y));
    const int x1 = int(std::lround(b.x + b.width)), y1 = int(std::lround(b.y + b.height));
    for (int y = std::max(y0, 0); y < std::min(y1, image_.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image_.width); ++x) Blend(x, y, c);
}

void Picture::StrokeRect(const Box& b, float t, Rgba c) {
    FillRect({b.x, b.y, b.width, t}, c);
    FillRect({b.x, b.y + b.height - t, b.width, t}, c);
    // The sides leave out the corners that the two bars above have filled, or a translucent colour
    // would be blended there twice.
    FillRect({b.x, b.y + t, t, b.height - 2 * t}, c);
    FillRect({b.x + b.width - t, b.y + t, t, b.height - 2 * t}, c);
}

void Picture::Line(float x0, float y0, float x1, float y1, float thickness, Rgba c) {
    const float half = thickness / 2;
    const int left = int(std::floor(std::min(x0, x1) - half - 1));
    const int right = int(std::ceil(std::max(x0, x1) + half + 1));
    const int bottom = int(std::floor(std::min(y0, y1) - half - 1));
    const int top = int(std::ceil(std::max(y0, y1) + half + 1));
    for (int y = std::max(bottom, 0); y <= std::min(top, image_.height - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, image_.width - 1); ++x) {
            // Pixel centres at +0.5; a pixel half inside the edge is half covered.
            const float d = SegmentDistance(float(x) + 0.5f, float(y) + 0.5f, x0, y0, x1, y1);
            // With thickness 4, half is 2: coverage is full up to distance 1.5, one half at 2 and
            // nothing from 2.5 on. Blend clamps it.
            Blend(x, y, c, half + 0.5f - d);
        }
}

void Picture::Disc(float cx, float cy, float radius, Rgba c) {
    Line(cx, cy, cx, cy, 2 * radius, c);
}

void Picture::Draw(const engine::Image& source, const Box& b) {
    if (source.empty() || b.width < 1 || b.height < 1) return;
    const int x0 = int(std::lround(b.x)), y0 = int(std::lround(b.y));
    const int w = int(std::lround(b.width)), h = int(std::lround(b.height));
    const double sx = double(source.width) / w, sy = double(source.height) / h;
    for (int ty = 0; ty < h; ++ty) {
        if (y0 + ty < 0 || y0 + ty >= image_.height) continue;
        const int syFrom = int(ty * sy);
        // The source rows under target row ty, at least one so that n is never 0. Going from 100
        // rows to 40, sy is 2.5 and target row 1 averages rows 2 to 4; row 2, which straddles the
        // border, counts for target row 0 as well.
        const int syTo = std::max(syFrom + 1, std::min(source.height, int(std::ceil((ty + 1) * sy))));
        for (int tx = 0; tx < w; ++tx) {
            if (x0 + tx < 0 || x0 + tx >= image_.width) continue;
            const int sxFrom = int(tx * sx);
            const int sxTo =
                std::max(sxFrom + 1, std::min(source.width, int(std::ceil((tx + 1) * sx))));
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int y = syFrom; y < syTo; ++y)
                for (int x = sxFrom; x < sxTo; ++x) {
                    const uint8_t* p = source.At(x, y);
                    for (int i = 0; i < 3; ++i) sum[i] += p[i];
                    ++n;
                }
            uint8_t* out = image_.At(x0 + tx, y0 + ty);
            for (int i = 0; i < 3; ++i) out[i] = uint8_t((sum[i] + n / 2) / n);
            out[3] = 255;
        }
    }
}

bool Picture::Write(const std::filesystem::path& file, std::string& error) const {
    return engine::WritePng(file, image_, &error);
}

TextPen::TextPen()
    : fonts_(engine::FontFallbackChain::LoadFromFolder(engine::Paths::AssetsDir() / "Fonts")),
      atlas_(1024, 1, 8) {}

float TextPen::Width(std::string_view utf8, float size) const {
    engine::TextLayoutSettings s;
    s.fontSize = size;
    s.wrap = false;
    return engine::MeasureText(utf8, s, fonts_).width;
}

void TextPen::Draw(Picture& picture, std::string_view utf8, const Box& box, float size,
                   Rgba colour, Align align) {
    if (fonts_.empty() || utf8.empty()) return;
    const float natural = Width(utf8, size);
    // At size 20 in a box 100 wide, text 160 wide is drawn at 12.5; text 250 wide would need 8 but
    // stops at 10 and loses what runs past the box.
    if (natural > box.width && natural > 0) size = std::max(size / 2, size * box.width / natural);
    engine::TextLayoutSettings s;
    s.fontSize = size;
    s.boxWidth = box.width;
    s.boxHeight = box.height;
    s.wrap = false;
    s.vertical = engine::VerticalAlignment::Middle;
    s.horizontal = align == Align::Left     ? engine::HorizontalAlignment::Left
                   : align == Align::Center ? engine::HorizontalAlignment::Center
                                            : engine::HorizontalAlignment::Right;
    const engine::TextLayoutResult layout = engine::LayoutText(utf8, s, fonts_, atlas_);
    for (const engine::GlyphQuad& q : layout.quads) {
        const engine::GlyphAtlas::Page& page = atlas_.page(q.page);
        // The quad's bottom edge is the bitmap's last row (v0), its top edge the first (v1).
        const int tx0 = int(std::lround(q.u0 * float(page.width)));
        const int tx1 = int(std::lround(q.u1 * float(page.width)));
        const int rowTop = int(std::lround(q.v1 * float(page.height)));
        const int rowBottom = int(std::lround(q.v0 * float(page.height)));
        const int px = int(std::lround(box.x + q.x0)), py = int(std::lround(box.y + q.y0));
        for (int row = rowTop; row < rowBottom; ++row)
            for (int col = tx0; col < tx1; ++col) {
                // Bitmap rows run down while the picture's y runs up: with rows 10 to 13, row 13
                // lands on py and row 10 on py + 3.
                const int x = px + (col - tx0), y = py + (rowBottom - 1 - row);
                // Only the width is cut here; rows above or below the box are still drawn.
                if (float(x) < box.x || float(x) >= box.x + box.width) continue;
                const uint8_t coverage = page.pixels[size_t(row) * size_t(page.width) + size_t(col)];
                if (coverage) picture.Blend(x, y, colour, float(coverage) / 255.0f);
            }
    }
}

}  // namespace tool_picture
