// Instantiate clones a tree through reflected fields and remaps references inside it.

#include <gtest/gtest.h>

#include "engine/core/FieldCodec.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Test component with one field for each case a clone has to handle: a plain number, a reference
// into the cloned tree, one that leads out of it, a list of references, and two fields that
// Reflect leaves out.
class Linker : public Component {
    RAGSWING_COMPONENT(Linker, Component)
public:
    float speed = 1;
    Ref<Transform> inside;
    Ref<GameObject> outside;
    std::vector<Ref<Linker>> peers;
    // Holds what speed was when Awake ran. A clone whose fields were filled in after Awake would
    // show 1, the default speed, and -1 means that Awake never ran.
    int awakeSawSpeed = -1;
    int notReflected = 0;
    void Awake() override { awakeSawSpeed = static_cast<int>(speed); }
    static void Reflect(TypeBuilder<Linker>& t);
};
void Linker::Reflect(TypeBuilder<Linker>& t) {
    t.Field("speed", &Linker::speed)
        .Field("inside", &Linker::inside)
        .Field("outside", &Linker::outside);
    t.Field("peers", &Linker::peers);
}
RAGSWING_REGISTER_COMPONENT(Linker)

TEST(Clone, ReferencesInsideTheTreePointToTheCloneAndOutsideOnesStay) {
    Runtime rt;
    GameObject* world = GameObject::Create("world");
    GameObject* root = GameObject::Create("root");
    GameObject* arm = GameObject::Create("arm");
    arm->transform()->SetParent(root->transform());
    arm->transform()->SetLocalPosition({0, 1, 0});
    auto* l = root->AddComponent<Linker>();
    auto* armLinker = arm->AddComponent<Linker>();
    l->speed = 7;
    // Differs from the default 0, so a clone that copied this field anyway would be noticed.
    l->notReflected = 5;
    l->inside = arm->transform();
    l->outside = world;
    // Covers a reference to the component itself and one to a component elsewhere in the tree,
    // both inside a container.
    l->peers = {l, armLinker};
    arm->SetActive(false);

    GameObject* parent = GameObject::Create("parent");
    // With the arm's local position (0, 1, 0) kept, the cloned arm should end up at (10, 1, 0) in
    // the world.
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* copy = Instantiate(root, parent->transform());
    auto* cl = copy->GetComponent<Linker>();
    // Stops the test on null, since the checks below dereference cl.
    ASSERT_NE(cl, nullptr);
    GameObject* copyArm = copy->transform()->Find("arm")->gameObject();
    EXPECT_EQ(cl->inside.get(), copyArm->transform());
    EXPECT_EQ(cl->outside.get(), world);
    ASSERT_EQ(cl->peers.size(), 2u);
    EXPECT_EQ(cl->peers[0].get(), cl);
    EXPECT_EQ(cl->peers[1].get(), copyArm->GetComponent<Linker>());
    EXPECT_EQ(cl->speed, 7);
    EXPECT_EQ(cl->awakeSawSpeed, 7) << "fields are in place before Awake";
    EXPECT_EQ(cl->notReflected, 0) << "only declared fields are cloned";
    EXPECT_FALSE(copyArm->activeSelf());
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_NEAR(copyArm->transform()->position().x, 10, 1e-5);
    EXPECT_NEAR(copyArm->transform()->position().y, 1, 1e-5);
}

TEST(Clone, ComponentFormReturnsTheMatchingComponent) {
    Runtime rt;
    GameObject* root = GameObject::Create("root");
    root->AddComponent<Linker>();
    // With two components of one type, a plain lookup by type could hand back the first, whose
    // speed is 1 and not 3.
    auto* second = root->AddComponent<Linker>();
    second->speed = 3;
    Linker* copy = Instantiate(second);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->speed, 3);
    EXPECT_NE(copy->gameObject(), root);
}

/// Destroys its own object as it wakes, as a "one of these at most" guard might.
class SelfDestructs : public Component {
    RAGSWING_COMPONENT(SelfDestructs, Component)
public:
    // Starts false so that AddComponent can wake the original without destroying it; the clone
    // receives true before its own Awake.
    bool armed = false;
    static void Reflect(TypeBuilder<SelfDestructs>& t) { t.Field("armed", &SelfDestructs::armed); }
    void Awake() override {
        if (armed) DestroyImmediate(gameObject());
    }
};
RAGSWING_REGISTER_COMPONENT(SelfDestructs)

TEST(Clone, ACloneThatDestroysItselfAsItWakesComesBackNull) {
    Runtime rt;
    GameObject* root = GameObject::Create("root");
    auto* guard = root->AddComponent<SelfDestructs>();
    guard->armed = true;  // set after the original woke
    EXPECT_EQ(Instantiate(root), nullptr);
    EXPECT_EQ(Instantiate(guard), nullptr);
    EXPECT_EQ(Instantiate(static_cast<const SelfDestructs*>(nullptr)), nullptr);
    // Only the original root is left, so neither self-destroyed clone is still counted in the
    // scene.
    EXPECT_EQ(rt.scene().objectCount(), 1u);
}

TEST(Clone, PositionFormPlacesTheCloneBeforeItWakes) {
    Runtime rt;
    GameObject* root = GameObject::Create("root");
    GameObject* copy = Instantiate(root, Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0));
    EXPECT_NEAR(copy->transform()->position().z, 3, 1e-5);
    EXPECT_NEAR(copy->transform()->eulerAngles().y, 90, 1e-3);
}

}  // namespace
