/*
 * Checks how the atlas packs rectangles into square pages, when it refuses a request, which pixels
 * a write marks as changed, and how glyphs are cached. The first three tests call the allocation
 * and dirty-tracking methods directly on small pages, so limits are reached quickly; the last goes
 * through Get with the game's first font. Each test builds its own atlas, so no state passes
 * between them.
 */
#include <random>

#include <gtest/gtest.h>

#include "engine/text/GlyphAtlas.h"
#include "tests/text/TextFixture.h"

namespace engine {
namespace {

// Grows both rectangles by pad on every side, so a gap under 2 * pad counts as overlap. The
// comparisons are strict, so with the pad of 0 passed below (1 - 1) touching edges are allowed.
bool Overlap(const AtlasRect& a, const AtlasRect& b, int pad) {
    return a.page == b.page && a.x - pad < b.x + b.width + pad && b.x - pad < a.x + a.width + pad &&
           a.y - pad < b.y + b.height + pad && b.y - pad < a.y + a.height + pad;
}

TEST(GlyphAtlasTest, ShelfPackingNeverOverlapsAndOpensPagesWhenFull) {
    const int pageSize = 128, pad = 1;
    GlyphAtlas atlas(pageSize, pad, 16);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(1, 30);
    std::vector<AtlasRect> rects;
    for (int i = 0; i < 400; ++i) {
        auto r = atlas.Allocate(side(rng), side(rng));
        ASSERT_TRUE(r.has_value()) << "allocation " << i;
        EXPECT_GE(r->x, pad);
        EXPECT_GE(r->y, pad);
        EXPECT_LE(r->x + r->width + pad, pageSize);
        EXPECT_LE(r->y + r->height + pad, pageSize);
        rects.push_back(*r);
    }
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            ASSERT_FALSE(Overlap(rects[i], rects[j], pad - 1)) << i << " and " << j;
    EXPECT_GT(atlas.pageCount(), 1);
    EXPECT_LE(atlas.pageCount(), 16);
}

TEST(GlyphAtlasTest, RefusesWhatCannotFitAndStopsAtThePageLimit) {
    GlyphAtlas atlas(64, 1, 2);
    EXPECT_FALSE(atlas.Allocate(63, 10).has_value());  // 63 + 2 padding > 64
    EXPECT_FALSE(atlas.Allocate(-1, 5).has_value());
    int placed = 0;
    while (atlas.Allocate(30, 30)) ++placed;
    EXPECT_EQ(placed, 8);  // 2 x 2 per page, two pages
    EXPECT_EQ(atlas.pageCount(), 2);
    atlas.Clear();
    EXPECT_EQ(atlas.pageCount(), 0);
    EXPECT_TRUE(atlas.Allocate(30, 30).has_value());
}

TEST(GlyphAtlasTest, WritesMarkTheChangedRectangleDirty) {
    GlyphAtlas atlas(64, 0, 4);
    auto a = atlas.Allocate(4, 3);
    ASSERT_TRUE(a);
    // Clears whatever the first allocation left behind, so the bounds checked below can come from
    // b alone.
    atlas.MarkClean(0);
    EXPECT_FALSE(atlas.anyDirty());
    auto b = atlas.Allocate(5, 2);
    std::vector<uint8_t> ink(10, 200);
    atlas.Write(*b, ink.data());
    const GlyphAtlas::Page& p = atlas.page(0);
    EXPECT_TRUE(p.dirty);
    EXPECT_EQ(p.dirtyX0, b->x);
    EXPECT_EQ(p.dirtyY0, b->y);
    // The far edges are exclusive: 5 columns starting at b->x end just before b->x + 5.
    EXPECT_EQ(p.dirtyX1, b->x + 5);
    EXPECT_EQ(p.dirtyY1, b->y + 2);
    EXPECT_EQ(p.pixels[size_t(b->y + 1) * 64 + b->x + 4], 200);
    EXPECT_EQ(p.pixels[size_t(a->y) * 64 + a->x], 0);
}

TEST(GlyphAtlasTest, GlyphsAreRasterisedOncePerFontAndSize) {
    const FontFallbackChain& fonts = test::GameFonts();
    ASSERT_FALSE(fonts.empty());
    GlyphAtlas atlas;
    const Font& f = fonts.font(0);
    const uint32_t g = f.GlyphIndex(U'A');
    const AtlasGlyph* a = atlas.Get(f, g, 32);
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->rect.width, 10);
    EXPECT_GT(a->rect.height, 15);
    EXPECT_EQ(atlas.Get(f, g, 32), a);
    const AtlasGlyph* big = atlas.Get(f, g, 64);
    ASSERT_NE(big, nullptr);
    EXPECT_NE(big, a);
    // Reads a after another glyph was added, so pointers from Get have to stay valid as the atlas
    // fills.
    EXPECT_GT(big->rect.height, a->rect.height);
    const AtlasGlyph* space = atlas.Get(f, f.GlyphIndex(U' '), 32);
    ASSERT_NE(space, nullptr);
    // A space still gets an entry, with an empty area instead of null.
    EXPECT_EQ(space->rect.width * space->rect.height, 0);
}

}  // namespace
}  // namespace engine
