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
    /// Grows every time the data changes; the GPU copy is refreshed when it differs.
    uint32_t version() const { return version_; }

    /// A fresh primitive, unit sized like the big engines' (cube 1, sphere diameter 1, capsule
    /// height 2 and diameter 1, cylinder height 2, plane 10 x 10 facing +Y, quad 1 x 1 facing -Z).
    static std::unique_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    /// The shared built-in primitive (registered under "Builtin/<Name>").
    static Mesh* Builtin(PrimitiveType type);

    // Renderer bookkeeping: the backend's GPU buffers for this mesh.
    struct GpuState {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        uint32_t uploadedVersion = ~0u;
        uint32_t context = 0;                               ///< which GL context made the buffers
        std::vector<std::pair<uint32_t, uint32_t>> ranges;  ///< per sub-mesh: first index, count
    };
    mutable GpuState gpu;
    /// Installed by the GL backend: frees a mesh's buffers when it dies.
    static inline void (*releaseGpu)(GpuState&) = nullptr;

private:
    Bounds bounds_;
    uint32_t version_ = 1;
};

/// "Cube" -> PrimitiveType::Cube; false for other names.
bool PrimitiveFromName(std::string_view name, PrimitiveType& out);

}  // namespace engine
