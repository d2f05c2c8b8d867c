#include "engine/ui/render/CanvasOverlay.h"

#include <algorithm>
#include <vector>

#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/CanvasTexture.h"

namespace engine::ui {

namespace {
// A texture no draw list named for this many frames has gone with its owner.
constexpr uint64_t kForgetAfterFrames = 120;
}  // namespace

CanvasOverlay::CanvasOverlay() = default;
CanvasOverlay::~CanvasOverlay() {
    Uninstall();
}

void CanvasOverlay::Install(RenderSystem& render, CanvasSystem& canvas) {
    Uninstall();
    render_ = &render;
    CanvasSystem* c = &canvas;
    passId_ = render.AddOverlayPass(kPassOrder, [this, c] { Submit(c->drawList()); });
}

void CanvasOverlay::Uninstall() {
    if (render_ && passId_ >= 0) render_->RemoveOverlayPass(passId_);
    render_ = nullptr;
    passId_ = -1;
    mirrors_.clear();
}

const Texture2D* CanvasOverlay::MirrorOf(const CanvasTexture* t) {
    if (!t) return nullptr;
    Mirror& m = mirrors_[t->id()];
    TextureFormat format =
        t->format() == CanvasTextureFormat::Alpha8 ? TextureFormat::Alpha8 : TextureFormat::RGBA8;
    if (!m.texture || m.texture->width() != t->width() || m.texture->height() != t->height()) {
        m.texture = Texture2D::FromPixels(t->width(), t->height(), format, t->pixels().data());
        m.version = t->version();
    } else if (m.version != t->version()) {
        m.texture->pixels() = t->pixels();
        m.texture->Apply();
        m.version = t->version();
    }
    m.lastFrame = frame_;
    return m.texture.get();
}

void CanvasOverlay::Submit(const UiDrawList& list) {
    ++frame_;
    // Draw2D takes 16-bit indices per call: each run goes as plain triangles in chunks.
    constexpr size_t kChunk = 3 * 21000;
    std::vector<Vertex2D> verts;
    std::vector<uint16_t> idx;
    for (const UiDrawCommand& c : list.commands) {
        const Texture2D* tex = MirrorOf(c.texture);
        for (size_t start = 0; start < c.indexCount; start += kChunk) {
            size_t n = std::min<size_t>(kChunk, c.indexCount - start);
            verts.clear();
            idx.clear();
            for (size_t i = 0; i < n; ++i) {
                const UiVertex& v = list.vertices[list.indices[c.firstIndex + start + i]];
                verts.push_back({v.position, v.uv, v.color});
                idx.push_back(uint16_t(i));
            }
            Draw2D::Triangles(verts.data(), int(verts.size()), idx.data(), int(idx.size()), tex);
        }
    }
    std::erase_if(mirrors_,
                  [&](const auto& e) { return frame_ - e.second.lastFrame > kForgetAfterFrames; });
}

}  // namespace engine::ui
