#pragma once
// Mesh: vertex data of something drawn (positions, normals, texture coordinates, colours), its
// triangles split into sub-meshes (one material each), and for skinned meshes the bone weights
// and bind poses. Meshes are assets (engine::Object): built-in primitives live under the resource
// paths "Builtin/Cube", "Builtin/Sphere", "Builtin/Capsule", "Builtin/Cylinder", "Builtin/Plane"
// and "Builtin/Quad" (marker files "<Name>.primitive" in assets/Resources/Builtin/, so prefabs name
// them like any asset); glTF files (.gltf, .glb) below assets/Resources load as meshes too.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/GpuHandle.h"

namespace engine {

/// Up to four bones moving one vertex; weights sum to 1.
struct BoneWeight {
    std::array<int, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{1, 0, 0, 0};
};

enum class PrimitiveType : uint8_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class Material;
class Texture2D;

class Mesh final : public Object {
public:
    Mesh() = default;
    ~Mesh() override;

    std::vector<Vector3> vertices;  ///< object space, world units
    std::vector<Vector3> normals;   ///< unit length, one per vertex (or empty)
    std::vector<Vector2> uv;        ///< texture coordinates (or empty)
    std::vector<Color32> colors;    ///< vertex colours (or empty: white)
    /// Triangle vertex indices, one list per sub-mesh.
    std::vector<std::vector<uint32_t>> submeshes;
    std::vector<BoneWeight> boneWeights;  ///< one per vertex for skinned meshes
    /// Per bone: from mesh space to the bone's space at bind time.
    std::vector<Matrix4x4> bindposes;
    /// Per bone: its name in the source file, so a skinned renderer can find bones by name.
    std::vector<std::string> boneNames;
    /// Per sub-mesh: the material the source file gave it (glTF base colour and texture), used by
    /// renderers that name no materials of their own. Owned by the mesh.
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Texture2D>> textures;

    int subMeshCount() const { return static_cast<int>(submeshes.size()); }
    size_t vertexCount() const { return vertices.size(); }
    /// Bounds in object space (after RecalculateBounds or UploadChanged).
    const Bounds& bounds() const { return bounds_; }

    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    void RecalculateBounds();
    /// Tells the renderer the vertex data changed (call after editing the vectors). Also
    /// recalculates the bounds.
    void MarkChanged();
    /// Tells the renderer only vertex values changed (positions, normals, uvs, colours), with the
    /// same vertex count and triangles, as skinning does each frame: the GPU copy refreshes its
    /// vertices and keeps its triangles. Also recalculates the bounds.
    void MarkVerticesMoved();
    /// Grows every time the data changes; the GPU copy is refreshed when it differs.
    uint32_t version() const { return version_; }
    /// Grows when the triangles or the vertex count may have changed (MarkChanged).
    uint32_t shapeVersion() const { return shapeVersion_; }

    /// A fresh primitive, unit sized like the big engines' (cube 1, sphere diameter 1, capsule
    /// height 2 and diameter 1, cylinder height 2, plane 10 x 10 facing +Y, quad 1 x 1 facing -Z).
    static std::unique_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    /// The shared built-in primitive (registered under "Builtin/<Name>").
    static Mesh* Builtin(PrimitiveType type);

    // ---- For the render backend ----
    /// The backend's handle to this mesh's GPU copy (the buffers live in the render module).
    GpuHandle& gpuHandle() const { return gpu_; }
    /// Installed by the backend: frees (or, once its context is gone, forgets) a mesh's GPU copy
    /// when the mesh dies.
    static inline void (*releaseGpu)(GpuHandle&) = nullptr;

private:
    Bounds bounds_;
    uint32_t version_ = 1;
    uint32_t shapeVersion_ = 1;
    mutable GpuHandle gpu_;
};

/// "Cube" -> PrimitiveType::Cube; false for other names.
bool PrimitiveFromName(std::string_view name, PrimitiveType& out);

}  // namespace engine
