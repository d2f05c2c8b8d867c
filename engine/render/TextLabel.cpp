/*
 * Turns a label's string into textured quads in world space. The text is laid out at a fixed
 * raster size with fonts and a glyph atlas held once per runtime, and the label keeps the result
 * until its text or the atlas generation changes. BuildGeometry then anchors, scales and places
 * the quads and appends them to the caller's geometry. Layout runs before the atlas page is
 * fetched, so glyphs it adds reach the texture in the same call.
 */
#include "engine/render/TextLabel.h"

#include <memory>
#include <vector>

#include "engine/base/RuntimeState.h"
#include "engine/base/Paths.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/text/TextLayout.h"

RAGSWING_ENUM(engine::TextAnchor, Center, Left, Right)

namespace engine {

namespace {
/// Glyphs are rasterised at this size and scaled into the world.
constexpr float kRasterPixels = 64;

struct LabelFonts {
    FontFallbackChain chain;
    GlyphAtlas atlas{1024, 2, 4};
    std::vector<std::unique_ptr<Texture2D>> pages;
    bool loaded = false;

    /// One set per runtime: font faces and the glyph atlas are not shared between threads.
    static LabelFonts& Get() {
        LabelFonts& f = RuntimeState::Current().Get<LabelFonts>();
        if (!f.loaded) {
            // Set before loading, so a folder that yields no fonts is tried once and not again for
            // each label.
            f.loaded = true;
            f.chain = FontFallbackChain::LoadFromFolder(Paths::AssetsDir() / "Fonts");
        }
        return f;
    }
    // The texture is created on the first request for a page and later rewritten whole, but only
    // while the atlas reports the page dirty. Marking it clean afterwards spares the next call an
    // upload.
    Texture2D* Page(int i) {
        while (int(pages.size()) <= i) pages.push_back(nullptr);
        const auto& p = atlas.page(i);
        if (!pages[i])
            pages[i] =
                Texture2D::FromPixels(p.width, p.height, TextureFormat::Alpha8, p.pixels.data());
        else if (p.dirty)
            pages[i]->SetPixels(0, 0, p.width, p.height, p.pixels.data());
        atlas.MarkClean(i);
        return pages[i].get();
    }
};
}  // namespace

// The last layout, with the text it was made from, so that a changed label can be noticed.
struct TextLabel::Cache {
    std::string text;
    TextLayoutResult layout;
};

void TextLabel::BuildGeometry(const Camera& cam, DynamicGeometry& out) {
    if (text.empty()) return;
    LabelFonts& f = LabelFonts::Get();
    if (!cache_) cache_ = std::make_shared<Cache>();
    // Stored quads point into the atlas, so a new generation makes them stale. A layout without
    // quads is not reused and is made again on each call.
    if (cache_->text != text || cache_->layout.atlasGeneration != f.atlas.generation() ||
        cache_->layout.quads.empty()) {
        TextLayoutSettings s;
        s.fontSize = kRasterPixels;
        s.wrap = false;
        cache_->layout = LayoutText(text, s, f.chain, f.atlas);
        cache_->text = text;
    }
    const TextLayoutResult& r = cache_->layout;
    if (r.quads.empty()) return;
    // The layout is in raster pixels: a size of 0.5 gives 0.5 / 64 = 0.0078125 local units for
    // each.
    float scale = size / kRasterPixels;
    // This shift is in raster pixels, applied before scaling. A 200-pixel line starts at 0, -200
    // or -100 for left, right or centre.
    float x0 = anchor == TextAnchor::Left    ? 0
               : anchor == TextAnchor::Right ? -r.width
                                             : -r.width / 2;
    // The layout's y grows up from the box's bottom; centre the ink box vertically.
    float minY = r.quads[0].y0, maxY = r.quads[0].y1;
    for (const GlyphQuad& q : r.quads) minY = std::min(minY, q.y0), maxY = std::max(maxY, q.y1);
    // Ink from -10 to 50 gives -20, so it ends up spanning -30 to 30.
    float y0 = -(minY + maxY) / 2;
    Matrix4x4 m = transform()->localToWorldMatrix();
    // A label facing the camera takes the camera's rotation in place of its own, but keeps its own
    // position and scale.
    if (faceCamera)
        m = Matrix4x4::TRS(transform()->position(), cam.transform()->rotation(),
                           transform()->lossyScale());
    int page = r.quads[0].page;
    out.texture = f.Page(page);
    Color32 c(color);
    Vector3 n = m.MultiplyVector(Vector3::back);
    for (const GlyphQuad& q : r.quads) {
        if (q.page != page) continue;  // one atlas page per label
        auto P = [&](float x, float y) {
            return m.MultiplyPoint3x4({(x + x0) * scale, (y + y0) * scale, 0});
        };
        // Indices count from what the geometry already holds: after 8 vertices, the next quad is
        // 8, 9, 10 and 8, 10, 11.
        uint32_t b = uint32_t(out.vertices.size());
        out.vertices.push_back({P(q.x0, q.y0), n, {q.u0, q.v0}, c});
        out.vertices.push_back({P(q.x1, q.y0), n, {q.u1, q.v0}, c});
        out.vertices.push_back({P(q.x1, q.y1), n, {q.u1, q.v1}, c});
        out.vertices.push_back({P(q.x0, q.y1), n, {q.u0, q.v1}, c});
        out.indices.insert(out.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
}

Bounds TextLabel::bounds() const {
    // A rough width that needs no layout: 10 bytes of text at size 0.5 give 3. Using it for depth
    // too leaves room for a label turned about its vertical axis.
    float w = size * float(text.size()) * 0.6f;
    return Bounds(transform()->position(), Vector3(w, size, w));
}

void TextLabel::Reflect(TypeBuilder<TextLabel>& t) {
    t.Field("text", &TextLabel::text)
        .Field("size", &TextLabel::size)
        .Field("color", &TextLabel::color)
        .Field("anchor", &TextLabel::anchor)
        .Field("faceCamera", &TextLabel::faceCamera);
}
RAGSWING_REGISTER_COMPONENT(TextLabel)

}  // namespace engine
