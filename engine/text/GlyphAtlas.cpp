/*
 * Caches rasterised glyphs in square pages of 8-bit coverage. Get looks a glyph up by font, id and
 * size; on a miss it rasterises the glyph, has Allocate find room on a shelf (a horizontal strip
 * of a page) and copies the pixels in with Write. Write also grows the page's dirty rectangle,
 * which marks what to upload until MarkClean. Entry i of pages_ and entry i of shelves_ describe
 * the same page, so both are added and cleared together.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/text/Font.h"

namespace engine {

GlyphAtlas::GlyphAtlas(int pageSize, int padding, int maxPages)
    : pageSize_(std::max(pageSize, 16)),
      padding_(std::max(padding, 0)),
      maxPages_(std::max(maxPages, 1)) {}

int GlyphAtlas::AddPage() {
    Page p;
    p.width = p.height = pageSize_;
    p.pixels.assign(size_t(pageSize_) * pageSize_, 0);
    // A new page is uploaded whole once, even while empty, so the texture exists.
    p.dirty = true;
    p.dirtyX0 = p.dirtyY0 = 0;
    p.dirtyX1 = p.dirtyY1 = pageSize_;
    pages_.push_back(std::move(p));
    shelves_.emplace_back();
    return int(pages_.size()) - 1;
}

// Shelves fill from left to right and are stacked downwards; space is not given back before
// Clear(). A cell 20 high first looks for a shelf 20 to 32 high (20 + 10 + 2), then opens a new
// shelf, and only then takes a taller one.
std::optional<AtlasRect> GlyphAtlas::AllocateOnPage(int pageIndex, int w, int h) {
    PageShelves& ps = shelves_[size_t(pageIndex)];
    // Best fit: the lowest shelf tall enough that wastes little height and has room.
    Shelf* best = nullptr;
    for (Shelf& s : ps.shelves) {
        if (s.height >= h && s.height <= h + h / 2 + 2 && pageSize_ - s.used >= w &&
            (!best || s.height < best->height))
            best = &s;
    }
    if (!best && pageSize_ - ps.top >= h) {
        ps.shelves.push_back(Shelf{ps.top, h, 0});
        ps.top += h;
        best = &ps.shelves.back();
    }
    if (!best) {
        // Any shelf tall enough, however wasteful, before giving up on this page.
        for (Shelf& s : ps.shelves)
            if (s.height >= h && pageSize_ - s.used >= w && (!best || s.height < best->height))
                best = &s;
    }
    if (!best) return std::nullopt;
    AtlasRect r;
    r.page = pageIndex;
    r.x = best->used;
    r.y = best->y;
    best->used += w;
    return r;
}

std::optional<AtlasRect> GlyphAtlas::Allocate(int width, int height) {
    if (width < 0 || height < 0) return std::nullopt;
    // The padding goes on all four sides: a 10x12 glyph with padding 1 takes a 12x14 cell, and the
    // returned rectangle starts one texel in and stays 10x12.
    const int w = width + 2 * padding_, h = height + 2 * padding_;
    if (w > pageSize_ || h > pageSize_) return std::nullopt;
    std::optional<AtlasRect> r;
    for (int p = 0; p < pageCount() && !r; ++p) r = AllocateOnPage(p, w, h);
    if (!r) {
        if (pageCount() >= maxPages_) {
            if (!warnedFull_) {
                Log::Warning("glyph atlas: all {} pages of {} texels are full; glyphs are dropped",
                             maxPages_, pageSize_);
                warnedFull_ = true;
            }
            return std::nullopt;
        }
        r = AllocateOnPage(AddPage(), w, h);
        if (!r) return std::nullopt;
    }
    r->x += padding_;
    r->y += padding_;
    r->width = width;
    r->height = height;
    return r;
}

void GlyphAtlas::Write(const AtlasRect& rect, const uint8_t* pixels) {
    if (rect.page < 0 || rect.page >= pageCount() || rect.width <= 0 || rect.height <= 0) return;
    Page& p = pages_[size_t(rect.page)];
    for (int row = 0; row < rect.height; ++row)
        std::memcpy(p.pixels.data() + size_t(rect.y + row) * p.width + rect.x,
                    pixels + size_t(row) * rect.width, size_t(rect.width));
    // A clean page still holds its old bounds, so the first write replaces them and later ones
    // extend them. The right and bottom edges are exclusive: (0,0)-(10,10) joined with
    // (20,5)-(30,15) gives (0,0)-(30,15).
    if (!p.dirty) {
        p.dirty = true;
        p.dirtyX0 = rect.x, p.dirtyY0 = rect.y;
        p.dirtyX1 = rect.x + rect.width, p.dirtyY1 = rect.y + rect.height;
    } else {
        p.dirtyX0 = std::min(p.dirtyX0, rect.x), p.dirtyY0 = std::min(p.dirtyY0, rect.y);
        p.dirtyX1 = std::max(p.dirtyX1, rect.x + rect.width);
        p.dirtyY1 = std::max(p.dirtyY1, rect.y + rect.height);
    }
}

// Sizes are keyed in 1/64 pixel, so 12.0 and 12.004 both give 768 and share an entry. The result
// points into glyphs_ and must not be kept across Clear().
const AtlasGlyph* GlyphAtlas::Get(const Font& font, uint32_t glyph, float pixelSize) {
    const Key key{font.id(), glyph, uint32_t(std::lround(std::max(pixelSize, 0.0f) * 64.0f))};
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second ? &*it->second : nullptr;

    // Stays empty when the glyph cannot be rasterised, and is stored that way so the failure is
    // not repeated on each call. A glyph without ink gets an entry but takes no atlas space.
    std::optional<AtlasGlyph> entry;
    GlyphBitmap bitmap;
    if (font.Rasterize(glyph, pixelSize, bitmap)) {
        AtlasGlyph g;
        g.bearingX = bitmap.bearingX;
        g.bearingY = bitmap.bearingY;
        if (bitmap.width > 0 && bitmap.height > 0) {
            if (auto r = Allocate(bitmap.width, bitmap.height)) {
                g.rect = *r;
                Write(g.rect, bitmap.pixels.data());
                entry = g;
            } else {
                // Full atlas: not remembered, so the glyph is tried again after Clear().
                return nullptr;
            }
        } else {
            entry = g;
        }
    }
    auto [pos, inserted] = glyphs_.emplace(key, entry);
    return pos->second ? &*pos->second : nullptr;
}

bool GlyphAtlas::anyDirty() const {
    return std::any_of(pages_.begin(), pages_.end(), [](const Page& p) { return p.dirty; });
}

void GlyphAtlas::MarkClean(int page) {
    if (page >= 0 && page < pageCount()) pages_[size_t(page)].dirty = false;
}

// Rectangles handed out earlier no longer hold their glyphs; the raised generation makes that
// change visible. A full atlas may log its warning again.
void GlyphAtlas::Clear() {
    pages_.clear();
    shelves_.clear();
    glyphs_.clear();
    warnedFull_ = false;
    ++generation_;
}

}  // namespace engine
