// Skinning: a two-bone mesh follows its bones, weights blend between them, and the renderer's
// pose (drawn and emitted from) matches the bones' transforms.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/render/Skinning.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(SkinVertices, WeightsBlendBoneMatrices) {
    // Bone 0 stays put, bone 1 moves up by 2; a vertex weighted 0.25 / 0.75 moves up 1.5.
    Matrix4x4 skin[2] = {Matrix4x4::identity, Matrix4x4::Translate({0, 2, 0})};
    Vector3 pos[] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    Vector3 nrm[] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    BoneWeight w[4];
    w[0].boneIndex = {0, 0, 0, 0}, w[0].weight = {1, 0, 0, 0};
    w[1].boneIndex = {1, 0, 0, 0}, w[1].weight = {1, 0, 0, 0};
    w[2].boneIndex = {0, 1, 0, 0}, w[2].weight = {0.25f, 0.75f, 0, 0};
    w[3].boneIndex = {7, 0, 0, 0}, w[3].weight = {1, 0, 0, 0};  // no such bone: left alone
    Vector3 outP[4], outN[4];
    SkinVertices(pos, nrm, w, skin, outP, outN);
    ExpectNear(outP[0], {1, 0, 0}, "bone 0 only");
    ExpectNear(outP[1], {1, 2, 0}, "bone 1 only");
    ExpectNear(outP[2], {1, 1.5f, 0}, "blended");
    ExpectNear(outP[3], {0, 0, 1}, "bone index out of range");
    ExpectNear(outN[2], {1, 0, 0}, "translation leaves normals");
}

TEST(SkinnedMeshRenderer, TwoBoneTubeBendsWithItsTipBone) {
    Runtime runtime;
    // A vertical strip: a vertex at y = 0 on the root bone, one at y = 2 on the tip bone (which
    // sits at y = 1), one at y = 1 shared half and half.
    auto mesh = std::make_unique<Mesh>();
    mesh->vertices = {{0.5f, 0, 0}, {0.5f, 1, 0}, {0.5f, 2, 0}};
    mesh->normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    mesh->submeshes = {{0, 1, 2}};
    mesh->boneWeights.resize(3);
    mesh->boneWeights[0].boneIndex = {0, 0, 0, 0}, mesh->boneWeights[0].weight = {1, 0, 0, 0};
    mesh->boneWeights[1].boneIndex = {0, 1, 0, 0}, mesh->boneWeights[1].weight = {0.5f, 0.5f, 0, 0};
    mesh->boneWeights[2].boneIndex = {1, 0, 0, 0}, mesh->boneWeights[2].weight = {1, 0, 0, 0};
    mesh->bindposes = {Matrix4x4::identity, Matrix4x4::Translate({0, -1, 0})};
    mesh->boneNames = {"Root", "Tip"};

    GameObject* go = GameObject::Create("Tube");
    go->transform()->SetPosition({10, 0, 0});  // the pose is in the renderer's own space
    GameObject* root = GameObject::Create("Root");
    root->transform()->SetParent(go->transform(), false);
    GameObject* tip = GameObject::Create("Tip");
    tip->transform()->SetParent(root->transform(), false);
    tip->transform()->SetLocalPosition({0, 1, 0});
    auto* r = go->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = mesh.get();  // bones found by name under the object

    Mesh baked;
    r->BakeMesh(baked);
    ExpectNear(baked.vertices[2], {0.5f, 2, 0}, "bind pose is the rest shape");

    // Bend the tip 90 degrees about Z: the tip vertex (1 above the joint, 0.5 out) swings over.
    tip->transform()->SetLocalEulerAngles({0, 0, 90});
    r->BakeMesh(baked);
    ExpectNear(baked.vertices[0], {0.5f, 0, 0}, "root vertex stays");
    Vector3 tipVertex = Quaternion::Euler(0, 0, 90) * Vector3(0.5f, 1, 0) + Vector3(0, 1, 0);
    ExpectNear(baked.vertices[2], tipVertex, "tip vertex follows the tip bone");
    ExpectNear(baked.vertices[1],
               (Vector3(0.5f, 1, 0) +
                (Quaternion::Euler(0, 0, 90) * Vector3(0.5f, 0, 0) + Vector3(0, 1, 0))) *
                   0.5f,
               "shared vertex halfway");
    ExpectNear(baked.normals[2], (Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0)), "normals turn");

    // Moving the whole object moves no vertex in its own space.
    go->transform()->SetPosition({-4, 3, 2});
    r->BakeMesh(baked);
    ExpectNear(baked.vertices[2], tipVertex, "object space pose");
}

TEST(MeshFilter, OwnsAMeshBuiltByCodeAndDrawsItsChanges) {
    Runtime runtime;
    GameObject* go = GameObject::Create("Splinter");
    auto owned = std::make_unique<Mesh>();
    owned->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    owned->submeshes = {{0, 2, 1}};
    owned->RecalculateNormals();
    owned->MarkChanged();
    auto* filter = go->AddComponent<MeshFilter>();
    Mesh* m = filter->SetOwnedMesh(std::move(owned));
    auto* r = go->AddComponent<MeshRenderer>();
    ASSERT_EQ(r->mesh(), m);
    go->transform()->SetPosition({5, 0, 0});
    EXPECT_NEAR(r->bounds().center.x, 5.5f, 1e-5f);
    uint32_t before = m->version();
    m->vertices[1] = {3, 0, 0};
    m->MarkChanged();
    EXPECT_GT(m->version(), before) << "the renderer re-uploads a changed mesh";
    EXPECT_NEAR(r->bounds().center.x, 6.5f, 1e-5f);
    Ref<Mesh> watch = m;
    DestroyImmediate(go);
    EXPECT_EQ(watch.get(), nullptr) << "the owned mesh goes with its filter";
}

}  // namespace
