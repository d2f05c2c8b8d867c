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
    // Draw2D takes 16-bit indices per call. A command whose vertices span fewer than 65536 goes
    // as it is, indexed from its lowest vertex; a bigger one goes as plain triangles in chunks.
    // The staging lists are members: a frame like the last allocates nothing.
    constexpr size_t kChunk = 3 * 21000;
    auto toDraw2D = [](const UiVertex& v) { return Vertex2D{v.position, v.uv, v.color}; };
    for (const UiDrawCommand& c : list.commands) {
        if (c.indexCount == 0) continue;
        const Texture2D* tex = MirrorOf(c.texture);
        const uint32_t* first = list.indices.data() + c.firstIndex;
        const auto [lo, hi] = std::minmax_element(first, first + c.indexCount);
        if (*hi >= list.vertices.size()) continue;  // a broken list draws nothing, never reads past
        if (*hi - *lo < 65536) {
            verts_.clear();
            idx_.clear();
            for (uint32_t v = *lo; v <= *hi; ++v) verts_.push_back(toDraw2D(list.vertices[v]));
            for (size_t i = 0; i < c.indexCount; ++i) idx_.push_back(uint16_t(first[i] - *lo));
            Draw2D::Triangles(verts_.data(), int(verts_.size()), idx_.data(), int(idx_.size()),
                              tex);
            continue;
        }
        for (size_t start = 0; start < c.indexCount; start += kChunk) {
            size_t n = std::min<size_t>(kChunk, c.indexCount - start);
            verts_.clear();
            idx_.clear();
            for (size_t i = 0; i < n; ++i) {
                verts_.push_back(toDraw2D(list.vertices[first[start + i]]));
                idx_.push_back(uint16_t(i));
            }
            Draw2D::Triangles(verts_.data(), int(verts_.size()), idx_.data(), int(idx_.size()),
                              tex);
        }
    }
    std::erase_if(mirrors_,
                  [&](const auto& e) { return frame_ - e.second.lastFrame > kForgetAfterFrames; });
}

}  // namespace engine::ui
