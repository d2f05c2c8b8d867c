/*
 * Collects 2D shapes into one vertex list and one index list, split into batches that each cover a
 * consecutive run of indices with the same texture and clip. Both Quad forms end in Triangles,
 * which ignores the call unless collecting is on. PushClip and PopClip draw nothing; they set the
 * clip that later calls are batched under. DebugDraw::Box queues its edges separately, through
 * DebugDraw::Line.
 */
#include "engine/render/Draw2D.h"

#include <algorithm>

#include "engine/render/DebugDraw.h"

namespace engine {

// Compares with the last batch only, which preserves submission order: textures A, B, A give three
// batches. The reference holds until the next batch is added.
Draw2D::Batch& Draw2D::BatchFor(State& s, const Texture2D* texture) {
    bool clipped = !s.clips.empty();
    PixelRect clip = clipped ? s.clips.back() : PixelRect{};
    if (!s.batches.empty()) {
        Batch& b = s.batches.back();
        bool sameClip = b.clipped == clipped &&
                        (!clipped || (b.clip.x == clip.x && b.clip.y == clip.y &&
                                      b.clip.width == clip.width && b.clip.height == clip.height));
        if (b.texture == texture && sameClip) return b;
    }
    s.batches.push_back({texture, clip, clipped, uint32_t(s.indices.size()), 0});
    return s.batches.back();
}

void Draw2D::Quad(const PixelRect& r, const Color& color, const Texture2D* texture,
                  const PixelRect& uv) {
    Color32 c(color);
    Vertex2D v[4] = {{{r.x, r.y}, {uv.x, uv.y}, c},
                     {{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, c},
                     {{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, c},
                     {{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, c}};
    Quad(v, texture);
}

void Draw2D::Quad(const Vertex2D corners[4], const Texture2D* texture) {
    static const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    Triangles(corners, 4, idx, 6, texture);
}

void Draw2D::Triangles(const Vertex2D* vertices, int vertexCount, const uint16_t* indices,
                       int indexCount, const Texture2D* texture) {
    State& s = S();
    if (!s.collecting || vertexCount <= 0 || indexCount <= 0) return;
    Batch& b = BatchFor(s, texture);
    // Indices arrive relative to this call's vertices and are stored relative to the whole list:
    // with 8 vertices already queued, a quad's 0, 2, 3 become 8, 10, 11.
    uint32_t base = uint32_t(s.vertices.size());
    s.vertices.insert(s.vertices.end(), vertices, vertices + vertexCount);
    // Leftover indices that do not complete a triangle are ignored, so 7 indices give two
    // triangles.
    for (int i = 0; i + 2 < indexCount; i += 3) {
        if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount ||
            indices[i + 2] >= vertexCount)
            continue;  // a bad index would read past this call's vertices
        for (int k = 0; k < 3; ++k) s.indices.push_back(base + indices[i + k]);
        b.indexCount += 3;
    }
}

void Draw2D::PushClip(const PixelRect& rect) {
    std::vector<PixelRect>& clips = S().clips;
    PixelRect r = rect;
    if (!clips.empty()) {
        const PixelRect& p = clips.back();
        float x0 = std::max(r.x, p.x), y0 = std::max(r.y, p.y);
        float x1 = std::min(r.x + r.width, p.x + p.width);
        float y1 = std::min(r.y + r.height, p.y + p.height);
        // Rectangles that do not overlap give a zero-sized clip, never a negative one. It is still
        // pushed, so each PushClip keeps its matching PopClip.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips.push_back(r);
}

void Draw2D::PopClip() {
    std::vector<PixelRect>& clips = S().clips;
    if (!clips.empty()) clips.pop_back();
}

void Draw2D::Clear() {
    State& s = S();
    s.vertices.clear();
    s.indices.clear();
    s.batches.clear();
    // Drops clips left unpopped, so they cannot restrict drawing after the clear.
    s.clips.clear();
}

void DebugDraw::Box(const Vector3& c, const Vector3& s, const Color& color) {
    if (!enabled()) return;
    Vector3 h = s * 0.5f;
    Vector3 p[8];
    // Bits 0, 1 and 2 of i pick the positive side in x, y and z: corner 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        p[i] = c + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    // Each edge joins corners differing in one bit: four along x, then four along y, then four
    // along z.
    const int e[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (auto& [a, b] : e) Line(p[a], p[b], color);
}

}  // namespace engine
