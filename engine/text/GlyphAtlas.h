#pragma once
// A CPU-side glyph atlas: single-channel (coverage) pages that glyph bitmaps are packed into on
// shelves. Pages never change size once made, so texture coordinates handed out stay valid; when
// a page is full a new one is opened. Each page keeps a dirty rectangle so the renderer uploads
// only what changed:
//
//   for (int p = 0; p < atlas.pageCount(); ++p)
//       if (atlas.page(p).dirty) { upload(atlas.page(p)); atlas.MarkClean(p); }

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;

/// An integer rectangle in a page's texels: x to the right, y down the rows (row 0 first in
/// memory, which is texture coordinate v = 0 when uploaded as is).
struct AtlasRect {
    int page = -1;
    int x = 0, y = 0;           ///< texels
    int width = 0, height = 0;  ///< texels
};

/// Where a glyph's bitmap sits in the atlas and how it hangs from the pen position.
struct AtlasGlyph {
    AtlasRect rect;    ///< width or height 0 for a glyph without ink (no quad is drawn)
    int bearingX = 0;  ///< pixels from the pen position to the bitmap's left edge
    int bearingY = 0;  ///< pixels from the baseline up to the bitmap's top edge
};

class GlyphAtlas {
public:
    struct Page {
        int width = 0, height = 0;    ///< texels
        std::vector<uint8_t> pixels;  ///< width * height coverage values, row 0 first
        bool dirty = false;           ///< pixels changed since the last MarkClean
        int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;  ///< changed texels [x0,x1)x[y0,y1)
    };

    /// `pageSize`: side of each square page in texels. `padding`: empty texels kept around each
    /// glyph so bilinear sampling never bleeds into a neighbour. `maxPages`: pages kept before
    /// the atlas refuses glyphs (and logs once); Clear() starts over.
    explicit GlyphAtlas(int pageSize = 1024, int padding = 1, int maxPages = 8);

    /// The glyph's place, rasterising and packing it on first use. Null when the font cannot
    /// draw it or the atlas is full.
    const AtlasGlyph* Get(const Font& font, uint32_t glyph, float pixelSize);

    /// Reserves a width x height rectangle (padding added around it) on the shelves; nullopt
    /// when it can never fit a page or the atlas is full.
    std::optional<AtlasRect> Allocate(int width, int height);

    /// Copies coverage rows (top first, `width` bytes each) into a rectangle and marks it dirty.
    void Write(const AtlasRect& rect, const uint8_t* pixels);

    int pageCount() const { return int(pages_.size()); }
    int pageSize() const { return pageSize_; }
    const Page& page(int index) const { return pages_[size_t(index)]; }
    bool anyDirty() const;
    void MarkClean(int page);
    /// Bumped whenever glyph places become invalid (Clear), so cached layouts know to redo.
    uint64_t generation() const { return generation_; }
    /// Forgets every glyph and page.
    void Clear();

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    struct PageShelves {
        std::vector<Shelf> shelves;
        int top = 0;  // first row no shelf uses
    };
    struct Key {
        uint32_t font, glyph, size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return (size_t(k.font) * 0x9E3779B97F4A7C15ull) ^ (size_t(k.glyph) << 20) ^ k.size;
        }
    };

    std::optional<AtlasRect> AllocateOnPage(int pageIndex, int w, int h);
    int AddPage();

    int pageSize_;
    int padding_;
    int maxPages_;
    bool warnedFull_ = false;
    uint64_t generation_ = 0;
    std::vector<Page> pages_;
    std::vector<PageShelves> shelves_;
    std::unordered_map<Key, std::optional<AtlasGlyph>, KeyHash> glyphs_;
};

}  // namespace engine
