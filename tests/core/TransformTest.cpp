// Transform hierarchy: world and local poses stay consistent through parenting and rotation.

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Checks transform poses by comparing vectors component by component within a small tolerance,
// since rotations leave rounding errors. Several tests share a fixture whose parent is moved,
// turned and scaled at once, so a step left out or applied in the wrong order changes the result.
// The others build small hierarchies of their own to test rotation, name lookup and the refusal of
// cycles.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Fixture {
    // Must stay the first member: members are initialized in declaration order, and the two
    // objects below are created while this runtime exists.
    Runtime rt;
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    Fixture() {
        parent->transform()->SetPosition({1, 2, 3});
        // Yaw 90 takes local +Z to world +X and local +X to world -Z. With scale 2 and the
        // position, local (x, y, z) lands at (1 + 2z, 2 + 2y, 3 - 2x).
        parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
        parent->transform()->SetLocalScale({2, 2, 2});
    }
};

TEST(Transform, SetParentKeepsWorldPoseOrLocalPoseAsAsked) {
    Fixture f;
    Transform* c = f.child->transform();
    c->SetPosition({5, 0, 0});
    // Keeping the world pose means new local values: the offset (4, -2, -3) from the parent
    // becomes local (1.5, -1, 2), and local scale 0.5 cancels the parent's 2.
    c->SetParent(f.parent->transform(), true);
    ExpectNear(c->position(), {5, 0, 0});
    ExpectNear(c->lossyScale(), {1, 1, 1});

    GameObject* other = GameObject::Create("other");
    other->transform()->SetLocalPosition({0, 0, 1});
    other->transform()->SetParent(f.parent->transform(), false);
    ExpectNear(other->transform()->localPosition(), {0, 0, 1});
    // Parent yaw 90 maps local +Z to world +X; scale 2 doubles the offset.
    ExpectNear(other->transform()->position(), {3, 2, 3});
}

TEST(Transform, PointsAndDirectionsRoundTrip) {
    Fixture f;
    Transform* p = f.parent->transform();
    Vector3 local(0.5f, -1, 2);
    // On the way out (0.5, -1, 2) becomes world (5, 0, 2); the inverse must undo position,
    // rotation and scale.
    ExpectNear(p->InverseTransformPoint(p->TransformPoint(local)), local);
    // A direction is only rotated. The result has length 1 in spite of the parent's scale of 2.
    ExpectNear(p->TransformDirection(Vector3::forward), Vector3::right);
    ExpectNear(p->forward(), Vector3::right);
    ExpectNear(p->right(), Vector3::back);
}

TEST(Transform, MovingAParentMovesChildrenAndFlagsThem) {
    Fixture f;
    Transform* c = f.child->transform();
    c->SetParent(f.parent->transform(), false);
    (void)c->position();
    // Cleared after parenting and the first read, so a true flag below can come only from the
    // parent's move.
    c->hasChanged = false;
    f.parent->transform()->SetPosition({10, 0, 0});
    EXPECT_TRUE(c->hasChanged);
    // The child kept a zero local position, so it sits exactly on its parent.
    ExpectNear(c->position(), {10, 0, 0});
}

TEST(Transform, RotateAroundAndLookAt) {
    Runtime rt;
    Transform* t = GameObject::Create("t")->transform();
    t->SetPosition({1, 0, 0});
    t->RotateAround(Vector3::zero, Vector3::up, 90);
    // A quarter turn about up carries +X to -Z. From there the origin lies along +Z, which LookAt
    // must give as forward.
    ExpectNear(t->position(), {0, 0, -1});
    t->LookAt(Vector3::zero);
    ExpectNear(t->forward(), {0, 0, 1});
}

TEST(Transform, FindWalksNamePaths) {
    Runtime rt;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    b->transform()->SetParent(a->transform());
    c->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->Find("b/c"), c->transform());
    // Each part of a path names a direct child, so a grandchild is not found by its bare name.
    EXPECT_EQ(a->transform()->Find("c"), nullptr);
    EXPECT_EQ(c->transform()->root(), a->transform());
}

TEST(Transform, ParentingIntoItsOwnSubtreeIsRefused) {
    Runtime rt;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    b->transform()->SetParent(a->transform());
    // Accepting this would close a loop a-b-a, and a walk up to the root would never end. The call
    // leaves a where it was, without a parent.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
}

}  // namespace
