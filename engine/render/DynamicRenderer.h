#pragma once
// Renderers whose geometry is rebuilt each frame in world space (particles, trails, dotted
// markers, 3D labels). The render system asks each for its triangles and draws them with the
// renderer's first material.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;
class Texture2D;

/// One vertex of dynamic geometry (the same layout meshes upload).
struct DynamicVertex {
    Vector3 position;  ///< world units
    Vector3 normal;
    Vector2 uv;
    Color32 color;
};

struct DynamicGeometry {
    std::vector<DynamicVertex> vertices;
    std::vector<uint32_t> indices;
    /// Texture that replaces the material's _MainTex (a label's glyph atlas), or null.
    Texture2D* texture = nullptr;
    void Clear() { vertices.clear(), indices.clear(), texture = nullptr; }
    /// A camera-facing quad centred at `centre` (size in world units, rotation in degrees).
    void Billboard(const Camera& cam, Vector3 centre, float size, Color32 color,
                   float rotationDeg = 0);
};

class DynamicRenderer : public Renderer {
    RAGSWING_COMPONENT(DynamicRenderer, Renderer)
public:
    /// Appends this frame's triangles as seen from `cam`.
    virtual void BuildGeometry(const Camera& cam, DynamicGeometry& out) = 0;
    /// The material used when the renderer has none (null: not drawn).
    virtual Material* FallbackMaterial() const { return nullptr; }
    static void Reflect(TypeBuilder<DynamicRenderer>&) {}
};

}  // namespace engine
