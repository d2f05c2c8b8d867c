// Draws a block of text in every script the game ships into a PNG on the CPU, straight from the
// atlas, so a person can look at it: build/text_showcase.png.

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/image/Image.h"
#include "tests/text/TextFixture.h"

namespace engine {
namespace {

// Blends the quads' coverage over the picture in `color` (each quad maps texel for pixel, since
// the layout snaps glyphs to whole pixels). `ox`, `oy`: where the layout box's origin sits.
void DrawQuads(Image& image, const TextLayoutResult& r, const GlyphAtlas& atlas, int ox, int oy,
               const uint8_t color[3]) {
    for (const GlyphQuad& q : r.quads) {
        const GlyphAtlas::Page& page = atlas.page(q.page);
        const int tx = int(std::lround(q.u0 * float(page.width)));
        const int ty = int(std::lround(q.v1 * float(page.height)));  // top row of the glyph
        const int w = int(q.x1 - q.x0), h = int(q.y1 - q.y0);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const int x = ox + int(q.x0) + col, y = oy + int(q.y1) - 1 - row;
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                const int a = page.pixels[size_t(ty + row) * page.width + tx + col];
                uint8_t* p = image.At(x, y);
                for (int k = 0; k < 3; ++k) p[k] = uint8_t((p[k] * (255 - a) + color[k] * a) / 255);
            }
    }
}

TEST(TextRenderTest, AllScriptsDrawIntoAPicture) {
    const FontFallbackChain& fonts = test::GameFonts();
    ASSERT_EQ(fonts.size(), 3);
    GlyphAtlas atlas(512);
    const std::string block =
        "Loading... Đang tải... Загрузка... Wird geladen... Ładowanie... Yükleniyor...\n"
        "로딩 중... 読み込み中... 加载中... 載入中...\n"
        "جارٍ التحميل...\n"
        "Stage 12 جارٍ التحميل 3 abc\n"
        "「読み込み中」、加载中。로딩 중!";
    const int width = 720, height = 560, margin = 20;
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * height * 4, 255);
    // The layout box, outlined in light grey.
    const int boxW = width - 2 * margin, boxH = height - 2 * margin;
    for (int x = margin; x < margin + boxW; ++x)
        for (int y : {margin, margin + boxH - 1}) std::fill_n(image.At(x, y), 3, 200);
    for (int y = margin; y < margin + boxH; ++y)
        for (int x : {margin, margin + boxW - 1}) std::fill_n(image.At(x, y), 3, 200);

    TextLayoutSettings s;
    s.fontSize = 34;
    s.boxWidth = float(boxW);
    s.boxHeight = float(boxH);
    s.horizontal = HorizontalAlignment::Center;
    s.vertical = VerticalAlignment::Middle;
    s.lineSpacing = 1.2f;
    TextLayoutResult r = LayoutText(block, s, fonts, atlas);
    const uint8_t ink[3] = {20, 20, 60};
    DrawQuads(image, r, atlas, margin, margin, ink);

    // Every line fits the box, and nothing is drawn with a missing-glyph box.
    for (const TextLine& l : r.lines) EXPECT_LE(l.width, s.boxWidth);
    for (const GlyphQuad& q : r.quads) {
        EXPECT_NE(q.glyph, 0u) << "missing glyph at byte " << q.byteOffset;
        EXPECT_GE(q.x0, -1.0f);
        EXPECT_LE(q.x1, s.boxWidth + 1);
        EXPECT_GE(q.y0, -1.0f);
        EXPECT_LE(q.y1, s.boxHeight + 1);
    }
    const auto file = std::filesystem::path(RAGSWING_BINARY_DIR) / "text_showcase.png";
    std::string error;
    EXPECT_TRUE(WritePng(file, image, &error)) << error;
}

}  // namespace
}  // namespace engine
