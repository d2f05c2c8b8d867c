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

// Fills a picture with white and outlines a box in light grey.
Image BlankPicture(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * height * 4, 255);
    return image;
}

void Outline(Image& image, int x0, int y0, int w, int h) {
    for (int x = x0; x < x0 + w; ++x)
        for (int y : {y0, y0 + h - 1}) std::fill_n(image.At(x, y), 3, 200);
    for (int y = y0; y < y0 + h; ++y)
        for (int x : {x0, x0 + w - 1}) std::fill_n(image.At(x, y), 3, 200);
}

TEST(TextRenderTest, AllScriptsDrawIntoAPicture) {
    const FontFallbackChain& fonts = test::GameFonts();
    ASSERT_EQ(fonts.size(), 3);
    GlyphAtlas atlas(512);
    // The game's portrait reference width; blocks stacked from the top.
    const int width = 720, height = 1010, margin = 20, boxW = width - 2 * margin;
    Image image = BlankPicture(width, height);
    const struct {
        const char* text;
        float size;
        HorizontalAlignment align;
        float boxHeight;
    } blocks[] = {
        {"Loading...\n로딩 중...\n読み込み中...\n加载中... 載入中...\nĐang tải...\nЗагрузка... "
         "Завантаження...\nجارٍ التحميل...",
         40, HorizontalAlignment::Center, 470},
        {"Wird geladen... Chargement... Cargando... Carregando... Caricamento... Yükleniyor... "
         "Ładowanie... Laden... Memuat...",
         30, HorizontalAlignment::Left, 170},
        {"جارٍ التحميل 12 Loading 3 جارٍ التحميل... جارٍ التحميل", 32, HorizontalAlignment::Right,
         130},
        {"「読み込み中」、加载中。載入中！로딩 중... 読み込み中読み込み中加载中加载中", 30,
         HorizontalAlignment::Left, 150},
    };
    int top = height - margin;
    const uint8_t ink[3] = {20, 20, 60};
    for (const auto& b : blocks) {
        TextLayoutSettings s;
        s.fontSize = b.size;
        s.boxWidth = float(boxW);
        s.boxHeight = b.boxHeight;
        s.horizontal = b.align;
        s.vertical = VerticalAlignment::Middle;
        s.lineSpacing = 1.1f;
        const int y0 = top - int(b.boxHeight);
        Outline(image, margin, y0, boxW, int(b.boxHeight));
        TextLayoutResult r = LayoutText(b.text, s, fonts, atlas);
        DrawQuads(image, r, atlas, margin, y0, ink);
        top = y0 - 10;
        // Every line fits its box, and nothing is drawn with a missing-glyph box.
        for (const TextLine& l : r.lines) EXPECT_LE(l.width, s.boxWidth) << b.text;
        for (const GlyphQuad& q : r.quads) {
            EXPECT_NE(q.glyph, 0u) << b.text << ": missing glyph at byte " << q.byteOffset;
            EXPECT_GE(q.x0, -1.0f);
            EXPECT_LE(q.x1, s.boxWidth + 1);
            EXPECT_GE(q.y0, -1.0f);
            EXPECT_LE(q.y1, s.boxHeight + 1);
        }
    }
    const auto file = std::filesystem::path(RAGSWING_BINARY_DIR) / "text_showcase.png";
    std::string error;
    EXPECT_TRUE(WritePng(file, image, &error)) << error;
}

}  // namespace
}  // namespace engine
