/*
 * Turns a string into textured glyph quads. Settings are scaled from canvas units to screen
 * pixels, the layout runs in pixels against the shared font chain and glyph atlas, and Populate
 * divides the result back into canvas units for the mesh. Each Text keeps its last layout, while
 * the atlas and its page textures are shared through UiFonts. Layout can change the atlas, so
 * SyncTextures has to run after the meshes are built and before they are drawn.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Paths.h"
#include "engine/base/RuntimeState.h"
#include "engine/ui/CanvasTexture.h"

namespace engine::ui {

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("language", &Text::language)
        .Method("SetText", &Text::SetText);
}
RAGSWING_REGISTER_COMPONENT(Text)

// ==== Shared fonts ==============================================================================

UiFonts::UiFonts()
    : chain_(FontFallbackChain::LoadFromFolder(Paths::AssetsDir() / "Fonts")), atlas_(1024, 1, 8) {}

UiFonts& UiFonts::Get() {
    // One set per runtime: font faces and the glyph atlas are not shared between threads.
    return RuntimeState::Current().Get<UiFonts>();
}

// Fills pages_ in order up to the requested page, because a texture's index is its page number. A
// page that already has a texture is returned as it stands; later glyphs reach it through
// SyncTextures.
CanvasTexture* UiFonts::PageTexture(int page) {
    if (page < 0 || page >= atlas_.pageCount()) return nullptr;
    while (int(pages_.size()) <= page) {
        const GlyphAtlas::Page& p = atlas_.page(int(pages_.size()));
        auto tex = std::make_shared<CanvasTexture>(p.width, p.height, CanvasTextureFormat::Alpha8);
        tex->pixels() = p.pixels;
        pages_.push_back(std::move(tex));
    }
    return pages_[size_t(page)].get();
}

void UiFonts::SyncTextures() {
    for (int i = 0; i < atlas_.pageCount(); ++i) {
        const GlyphAtlas::Page& p = atlas_.page(i);
        if (i >= int(pages_.size())) {
            PageTexture(i);  // a new page starts as a full copy
            atlas_.MarkClean(i);
            continue;
        }
        if (!p.dirty) continue;
        CanvasTexture& tex = *pages_[size_t(i)];
        // Copies just the dirty rectangle, one byte per pixel, with exclusive upper bounds. On a
        // page 1024 wide, row 2 with dirtyX0 10 and dirtyX1 30 copies 20 bytes from offset 2058.
        for (int y = p.dirtyY0; y < p.dirtyY1; ++y)
            std::memcpy(tex.pixels().data() + size_t(y) * p.width + p.dirtyX0,
                        p.pixels.data() + size_t(y) * p.width + p.dirtyX0,
                        size_t(p.dirtyX1 - p.dirtyX0));
        tex.Apply();
        atlas_.MarkClean(i);
    }
}

// ==== Text ======================================================================================

TextLayoutSettings Text::SettingsFor(const Rect& r, float ppu) const {
    TextLayoutSettings s;
    float scale = ppu > 0 && std::isfinite(ppu) ? ppu : 1;
    // Non-finite sizes fall back to 32 and the result is at least one pixel. Size 40 at scale 1.5
    // gives 60.
    s.fontSize = std::max(1.0f, (std::isfinite(fontSize) ? fontSize : 32) * scale);
    s.boxWidth = std::max(0.0f, r.width * scale);
    s.boxHeight = std::max(0.0f, r.height * scale);
    int a = int(alignment);
    // The nine anchors run row by row, so the remainder by 3 is the column and the quotient the
    // row: MiddleRight is 5, giving 2 (right) and 1 (middle). Reordering TextAnchor breaks this.
    s.horizontal = a % 3 == 0   ? HorizontalAlignment::Left
                   : a % 3 == 1 ? HorizontalAlignment::Center
                                : HorizontalAlignment::Right;
    s.vertical = a / 3 == 0   ? VerticalAlignment::Top
                 : a / 3 == 1 ? VerticalAlignment::Middle
                              : VerticalAlignment::Bottom;
    s.wrap = wrap;
    s.lineSpacing = std::isfinite(lineSpacing) && lineSpacing > 0 ? lineSpacing : 1;
    s.language = language;
    return s;
}

const TextLayoutResult& Text::Layout(float ppu) {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    TextLayoutSettings s = SettingsFor(r, ppu);
    UiFonts& fonts = UiFonts::Get();
    // The atlas generation counts as an input too: the quads hold page numbers and texture
    // coordinates, which are tied to the atlas they were laid out against.
    bool same =
        cached_ && cachedText_ == text && s.fontSize == cachedSettings_.fontSize &&
        s.boxWidth == cachedSettings_.boxWidth && s.boxHeight == cachedSettings_.boxHeight &&
        s.horizontal == cachedSettings_.horizontal && s.vertical == cachedSettings_.vertical &&
        s.wrap == cachedSettings_.wrap && s.lineSpacing == cachedSettings_.lineSpacing &&
        s.language == cachedSettings_.language &&
        layout_.atlasGeneration == fonts.atlas().generation();
    if (!same) {
        layout_ = LayoutText(text, s, fonts.chain(), fonts.atlas());
        cachedText_ = text;
        cachedSettings_ = s;
        cached_ = true;
    }
    return layout_;
}

// Lays out afresh on each call and leaves the cached layout alone. At scale 1 a pixel equals a
// canvas unit, so the result needs no conversion.
Vector2 Text::preferredSize() {
    TextLayoutSettings s = SettingsFor({}, 1);
    s.wrap = false;
    UiFonts& fonts = UiFonts::Get();
    TextLayoutResult r = LayoutText(text, s, fonts.chain(), fonts.atlas());
    return {r.width, r.height};
}

void Text::Populate(UiMeshBuilder& mesh, const Rect& r, Color c) {
    if (text.empty()) return;
    float ppu = mesh.pixelsPerUnit() > 0 ? mesh.pixelsPerUnit() : 1;
    const TextLayoutResult& l = Layout(ppu);
    UiFonts& fonts = UiFonts::Get();
    for (const GlyphQuad& q : l.quads) {
        const CanvasTexture* page = fonts.PageTexture(q.page);
        if (!page) continue;
        // With r.x 100, a quad edge at pixel 30 and 2 pixels per unit, the corner lands at 115.
        Vector2 p0(r.x + q.x0 / ppu, r.y + q.y0 / ppu), p1(r.x + q.x1 / ppu, r.y + q.y1 / ppu);
        mesh.Quad(page, p0, p1, {q.u0, q.v0}, {q.u1, q.v1}, c);
    }
}

}  // namespace engine::ui
