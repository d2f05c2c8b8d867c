#pragma once
// 2D drawing in screen pixels over the 3D view (the UI canvas, the developer overlay's helpers):
// batched coloured or textured quads and triangles, drawn in submission order with alpha blending,
// after every camera has rendered. Origin bottom left, y up, units pixels.
//
//   // once: a texture from RGBA8 pixels (rows bottom first) or a single-channel glyph atlas
//   auto atlas = engine::Texture2D::FromPixels(1024, 1024, engine::TextureFormat::Alpha8, bytes);
//   atlas->SetPixels(x, y, w, h, glyphBytes);            // later edits; uploaded before drawing
//   // each frame, from a pass registered with RenderSystem::AddOverlayPass:
//   engine::Draw2D::Quad({10, 10, 200, 50}, engine::Color(1, 1, 1, 0.8f));
//   engine::Draw2D::Quad({10, 70, 64, 64}, engine::Color::white, sprite, {0, 0, 1, 1});
//   engine::Draw2D::PushClip({0, 0, 300, 300}); ... engine::Draw2D::PopClip();
//
// An Alpha8 texture is drawn as (vertex colour rgb, vertex alpha * texel): text takes its colour
// from the quad. Calls are taken only inside an overlay pass (the render system opens and flushes
// the batch around each pass); calls at other times, and all calls in headless runs, are ignored,
// so nothing piles up without a renderer.

#include <cstdint>
#include <vector>

#include "engine/base/RuntimeState.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class Texture2D;

struct PixelRect {
    float x = 0, y = 0;           ///< bottom left corner, pixels
    float width = 0, height = 0;  ///< pixels
};

struct Vertex2D {
    Vector2 position;  ///< pixels, origin bottom left
    Vector2 uv;        ///< texture coordinates, (0, 0) at the texture's bottom left
    Color32 color;
};

class Draw2D {
public:
    /// An axis-aligned quad; `uv` selects the part of the texture (0..1, origin bottom left).
    static void Quad(const PixelRect& rect, const Color& color, const Texture2D* texture = nullptr,
                     const PixelRect& uv = {0, 0, 1, 1});
    /// Any quad: four corners (counter-clockwise from bottom left) with their uvs and colours.
    static void Quad(const Vertex2D corners[4], const Texture2D* texture = nullptr);
    /// Arbitrary triangles (three indices each) sharing one texture.
    static void Triangles(const Vertex2D* vertices, int vertexCount, const uint16_t* indices,
                          int indexCount, const Texture2D* texture = nullptr);
    /// Restricts later drawing to `rect` (intersected with the current clip) until PopClip.
    static void PushClip(const PixelRect& rect);
    static void PopClip();

    // ---- For the render system ----
    struct Batch {
        const Texture2D* texture;
        PixelRect clip;
        bool clipped;
        uint32_t firstIndex, indexCount;
    };
    static const std::vector<Vertex2D>& vertices() { return S().vertices; }
    static const std::vector<uint32_t>& indices() { return S().indices; }
    static const std::vector<Batch>& batches() { return S().batches; }
    static void Clear();
    /// The render system opens the batch for an overlay pass and closes it after flushing.
    static void SetCollecting(bool on) { S().collecting = on; }
    static bool collecting() { return S().collecting; }

private:
    /// The batch of the runtime current on this thread; its buffers only grow.
    struct State {
        bool collecting = false;
        std::vector<Vertex2D> vertices;
        std::vector<uint32_t> indices;
        std::vector<Batch> batches;
        std::vector<PixelRect> clips;
    };
    static State& S() { return RuntimeState::Current().Get<State>(); }
    static Batch& BatchFor(State& s, const Texture2D* texture);
};

}  // namespace engine
