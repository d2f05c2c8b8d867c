#pragma once
// The canvas's drawing for one frame: triangles in screen pixels (origin bottom left) grouped in
// runs that share a texture, in draw order. Whoever owns the GPU draws it with alpha blending
// after the 3D view (engine/ui/render/CanvasOverlay.h hands it to the renderer's 2D pass);
// nothing here touches GL.

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"

namespace engine::ui {

class CanvasTexture;

struct UiVertex {
    Vector2 position;  ///< pixels, origin bottom left
    Vector2 uv;        ///< texture coordinates (0, 0) at the texture's row 0 start
    Color32 color;
};

struct UiDrawCommand {
    const CanvasTexture* texture = nullptr;  ///< null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;  ///< three per triangle
    std::vector<UiDrawCommand> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

/// What a graphic writes its triangles through: local points (canvas units) go through the
/// element's local-to-screen matrix; the group alpha multiplies every colour.
class UiMeshBuilder {
public:
    UiMeshBuilder(UiDrawList& list, const Matrix4x4& localToScreen, float alpha,
                  float pixelsPerUnit)
        : list_(list), m_(localToScreen), alpha_(alpha), pixelsPerUnit_(pixelsPerUnit) {}

    /// Screen pixels per canvas unit of the canvas being drawn (text rasterises at this scale).
    float pixelsPerUnit() const { return pixelsPerUnit_; }

    uint32_t Vertex(Vector2 local, Vector2 uv, Color color);
    void Triangle(const CanvasTexture* texture, uint32_t a, uint32_t b, uint32_t c);
    /// A quad from its bottom-left and top-right corners (local) and their uvs.
    void Quad(const CanvasTexture* texture, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1,
              Color color);

private:
    UiDrawList& list_;
    Matrix4x4 m_;
    float alpha_;
    float pixelsPerUnit_;
};

}  // namespace engine::ui
