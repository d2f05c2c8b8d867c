/*
 * Keeps the per-runtime list of enabled renderers and gives each kind its materials, mesh and
 * world bounds. Enabling a renderer adds it to the list that All() hands out, and disabling it
 * takes it out again. A rigid mesh comes from the MeshFilter found through GetComponent. A skinned
 * one resolves its bones, builds one matrix per bind pose and runs the source vertices through
 * SkinVertices into a mesh it owns. That posed mesh is kept for the frame, so repeated requests
 * reuse it, while baking forces a new pose.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <functional>

#include "engine/base/RuntimeState.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/render/Skinning.h"

namespace engine {

// ---- Renderer ----------------------------------------------------------------------------------
namespace {
/// The enabled renderers of one runtime.
struct EnabledRenderers {
    std::vector<Renderer*> list;
};
std::vector<Renderer*>& Registry() {
    return RuntimeState::Current().Get<EnabledRenderers>().list;
}

// Each new extent sums the old extents weighted by the absolute matrix entries of its row, so the
// axis-aligned result still encloses the turned box. Extents (2, 1, 0) turned 90 degrees about z
// become (1, 2, 0).
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents, out;
    for (int row = 0; row < 3; ++row) {
        float s = 0;
        for (int col = 0; col < 3; ++col) s += std::abs(m(row, col)) * e[col];
        out[row] = s;
    }
    Bounds b;
    b.center = c;
    b.extents = out;
    return b;
}
}  // namespace

// This is the live list, not a copy, so enabling or disabling a renderer while walking it can
// invalidate the iterators.
const std::vector<Renderer*>& Renderer::All() {
    return Registry();
}
void Renderer::OnEnable() {
    Registry().push_back(this);
}
void Renderer::OnDisable() {
    std::erase(Registry(), this);
}

Material* Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get();
}

void Renderer::SetSharedMaterial(Material* m) {
    if (sharedMaterials.empty())
        sharedMaterials.emplace_back(m);
    else
        sharedMaterials[0] = m;
}

Material* Renderer::material() {
    Material* shared = sharedMaterial();
    // A first slot that already holds a copy made here is returned as it is, so repeated calls
    // clone once. If another material is assigned later, the next call clones that one, and the
    // earlier copies stay in instances_, keeping pointers to them valid as long as the renderer
    // lives.
    for (auto& inst : instances_)
        if (inst.get() == shared) return shared;
    auto copy = shared ? shared->Clone() : std::make_unique<Material>();
    Material* raw = copy.get();
    instances_.push_back(std::move(copy));
    SetSharedMaterial(raw);
    return raw;
}

Material* Renderer::MaterialFor(int index) const {
    if (sharedMaterials.empty()) return nullptr;
    // With two materials, index 5 gives slot 1 and a negative index gives slot 0.
    int i = std::clamp(index, 0, int(sharedMaterials.size()) - 1);
    return sharedMaterials[i].get();
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    t.Field("materials", &Renderer::sharedMaterials)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows);
}
RAGSWING_REGISTER_COMPONENT(Renderer)

// ---- MeshFilter / MeshRenderer -----------------------------------------------------------------
void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
    t.Field("mesh", &MeshFilter::mesh);
}
RAGSWING_REGISTER_COMPONENT(MeshFilter)

Mesh* MeshRenderer::mesh() const {
    // The filter is looked up on first need and then remembered; a lookup that finds none is tried
    // again on the next call.
    if (!filter_) filter_ = GetComponent<MeshFilter>();
    return filter_ ? filter_->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = mesh();
    // Without a mesh the result is a zero-sized box at the object's position.
    if (!m) return Bounds(transform()->position(), Vector3::zero);
    return TransformBounds(m->bounds(), transform()->localToWorldMatrix());
}
RAGSWING_REGISTER_COMPONENT(MeshRenderer)

// ---- SkinnedMeshRenderer -----------------------------------------------------------------------
void SkinnedMeshRenderer::ResolveBones() {
    Mesh* m = sharedMesh.get();
    // Bones that are already filled in win over the name search, so the search does not run again
    // once it has filled the list.
    if (!m || !bones.empty() || m->boneNames.empty()) return;
    Transform* root = rootBone ? rootBone.get() : transform();
    // Search the whole subtree by name (the glTF's joint names).
    std::function<Transform*(Transform*, const std::string&)> find =
        [&](Transform* t, const std::string& name) -> Transform* {
        if (t->gameObject()->name() == name) return t;
        for (Transform* c : t->children())
            if (Transform* f = find(c, name)) return f;
        return nullptr;
    };
    // A name that is not found still adds a null entry, which keeps bones index for index in step
    // with the mesh's names. The search is depth first from the root itself, and the first match
    // wins.
    for (const std::string& n : m->boneNames) bones.emplace_back(find(root, n));
}

const Mesh& SkinnedMeshRenderer::SkinnedMesh(bool force) {
    Mesh* src = sharedMesh.get();
    if (!src) return skinned_;
    // Frame and source must both match, so swapping sharedMesh in mid-frame skins again.
    if (!force && skinnedFrame_ == Time::frameCount() && skinnedFrom_ == src) return skinned_;
    ResolveBones();
    // A new source (or one whose vertex count changed) brings new triangles; otherwise only the
    // positions and normals move, and the renderer refreshes just those.
    const bool reshaped = skinnedFrom_ != src || skinned_.vertices.size() != src->vertices.size() ||
                          skinned_.normals.size() != src->normals.size();
    // This block and the resizes after it overwrite what reshaped compares, so reshaped has to be
    // worked out first.
    if (skinnedFrom_ != src) {
        skinned_.uv = src->uv;
        skinned_.colors = src->colors;
        skinned_.submeshes = src->submeshes;
        skinnedFrom_ = src;
    }
    skinned_.vertices.resize(src->vertices.size());
    skinned_.normals.resize(src->normals.size());
    skin_.resize(src->bindposes.size());
    Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    for (size_t i = 0; i < skin_.size(); ++i) {
        Transform* b = i < bones.size() ? bones[i].get() : nullptr;
        // Read from right to left: the bind pose takes a vertex into bone space, the bone takes it
        // to the world, and toLocal brings it back into this object's space. A missing bone gives
        // the identity, which leaves its share of the vertex where the source mesh has it.
        skin_[i] = b ? toLocal * b->localToWorldMatrix() * src->bindposes[i] : Matrix4x4::identity;
    }
    SkinVertices(src->vertices, src->normals, src->boneWeights, skin_, skinned_.vertices,
                 skinned_.normals);
    if (reshaped)
        skinned_.MarkChanged();
    else
        skinned_.MarkVerticesMoved();
    skinnedFrame_ = Time::frameCount();
    return skinned_;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    // Forced, so that bones moved since this frame's cached pose are picked up.
    const Mesh& m = SkinnedMesh(true);
    out.vertices = m.vertices;
    out.normals = m.normals;
    out.uv = m.uv;
    out.colors = m.colors;
    out.submeshes = m.submeshes;
    out.MarkChanged();
}

Bounds SkinnedMeshRenderer::bounds() const {
    // Asking for the bounds may have to skin the mesh first, which writes the cached pose; hence
    // the cast.
    auto* self = const_cast<SkinnedMeshRenderer*>(this);
    return TransformBounds(self->SkinnedMesh().bounds(), transform()->localToWorldMatrix());
}

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.Field("mesh", &SkinnedMeshRenderer::sharedMesh)
        .Field("bones", &SkinnedMeshRenderer::bones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone);
}
RAGSWING_REGISTER_COMPONENT(SkinnedMeshRenderer)

}  // namespace engine
