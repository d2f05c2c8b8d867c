#pragma once
// Renderers: what puts a mesh on screen. A renderer carries one material per sub-mesh (the last
// one repeats for extra sub-meshes), a per-renderer property block for colour overrides, shadow
// switches and its own enabled flag.
//
//   MeshFilter + MeshRenderer: a static or rigidly moving mesh.
//   SkinnedMeshRenderer: a mesh whose vertices follow bone transforms (skinned on the CPU each
//   frame it is drawn or baked; the same pose feeds particle emission from its surface).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Transform;

class Renderer : public Component {
    RAGSWING_COMPONENT(Renderer, Component)
public:
    std::vector<Ref<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* m);
    /// This renderer's own copy of its first material, made on first use (changing it leaves the
    /// shared asset alone).
    Material* material();
    /// The material drawing sub-mesh `index`.
    Material* MaterialFor(int index) const;

    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

    /// World-space bounds of what it draws.
    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Renderer>& t);
    /// Enabled renderers on active objects (the render system walks these).
    static const std::vector<Renderer*>& All();

private:
    MaterialPropertyBlock block_;
    std::vector<std::unique_ptr<Material>> instances_;
};

class MeshFilter final : public Component {
    RAGSWING_COMPONENT(MeshFilter, Component)
public:
    /// The mesh drawn: an asset, or one this filter owns (SetOwnedMesh).
    Ref<Mesh> mesh;
    /// Draws a mesh built by code and keeps it alive as long as this filter (a window's
    /// splinters, a baked shape). Clones of the object refer to it without owning it.
    Mesh* SetOwnedMesh(std::unique_ptr<Mesh> owned) {
        owned_ = std::move(owned);
        mesh = owned_.get();
        return owned_.get();
    }
    static void Reflect(TypeBuilder<MeshFilter>& t);

private:
    std::unique_ptr<Mesh> owned_;
};

class MeshRenderer final : public Renderer {
    RAGSWING_COMPONENT(MeshRenderer, Renderer)
public:
    Mesh* mesh() const;
    Bounds bounds() const override;
    static void Reflect(TypeBuilder<MeshRenderer>&) {}

private:
    mutable Ref<MeshFilter> filter_;
};

class SkinnedMeshRenderer final : public Renderer {
    RAGSWING_COMPONENT(SkinnedMeshRenderer, Renderer)
public:
    Ref<Mesh> sharedMesh;
    /// One transform per bind pose. When empty, bones are found by the mesh's bone names below
    /// `rootBone` (or this object) on first use.
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    /// The current pose in this renderer's object space (what is drawn this frame). Skins once
    /// per frame unless `force`.
    const Mesh& SkinnedMesh(bool force = false);
    /// Copies the current pose into `out` (object space).
    void BakeMesh(Mesh& out);
    Bounds bounds() const override;

    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t);

private:
    void ResolveBones();
    Mesh skinned_;
    std::vector<Matrix4x4> skin_;  ///< per bone: bind pose to this object's space, this frame
    int skinnedFrame_ = -1;
    const Mesh* skinnedFrom_ = nullptr;
};

}  // namespace engine
