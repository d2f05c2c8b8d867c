// The contact watch on a body part: what counts as touching the world (anything but the
// character's own parts and walls, and never a trigger), once per contact, the action that is set
// at that moment, and the inactive mark that stops nothing.

#include <gtest/gtest.h>

#include "game/character/RagdollCollision.h"
#include "tests/character_ragdoll/CharacterFixture.h"

namespace ragdoll_test {
namespace {

class ContactWatch : public CharacterTest {
protected:
    /// A falling ball with a watch, 0.3 above what lies below (0.2 across).
    RagdollCollision* FallingPart(const Vector3& above) {
        GameObject* go = GameObject::Create("Part");
        go->SetTag("Player");
        go->transform()->SetPosition(above + Vector3{0, 0.3f, 0});
        go->AddComponent<Rigidbody>();
        go->AddComponent<SphereCollider>()->SetRadius(0.1f);
        return go->AddComponent<RagdollCollision>();
    }
};

TEST_F(ContactWatch, OnlyTheWorldCountsOncePerContact) {
    struct Case {
        const char* name;
        const char* colliderTag;  ///< on the object of the collider touched
        const char* bodyTag;      ///< on the object of the body it belongs to (null: static)
        bool trigger;
        bool counts;
    };
    const Case cases[] = {
        {"floor", "Untagged", nullptr, false, true},
        {"goal floor", "Finish", nullptr, false, true},
        {"moving block", "Untagged", "Untagged", false, true},
        {"wall", "Wall", nullptr, false, false},
        {"wall body, collider on a child", "Untagged", "Wall", false, false},
        {"a part of the character", "Player", nullptr, false, false},
        {"another part's body", "Untagged", "Player", false, false},
        {"trigger", "Untagged", nullptr, true, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 2;
        // The collider touched; with a body tag it joins a kinematic body on its parent.
        GameObject* body = nullptr;
        if (c.bodyTag) {
            body = GameObject::Create("Body");
            body->SetTag(c.bodyTag);
            body->transform()->SetPosition({x, 0, 0});
            body->AddComponent<Rigidbody>()->SetIsKinematic(true);
        }
        GameObject* below = GameObject::Create(c.name);
        below->SetTag(c.colliderTag);
        if (body) below->transform()->SetParent(body->transform(), false);
        below->transform()->SetPosition({x, 0, 0});
        auto* box = below->AddComponent<BoxCollider>();
        box->SetSize({1, 0.2f, 1});
        box->SetIsTrigger(c.trigger);
        RagdollCollision* watch = FallingPart({x, 0.1f, 0});
        int runs = 0;
        watch->Initialize([&runs] { ++runs; });
        Step(40);  // lands within 0.2 s and rests on it
        EXPECT_EQ(runs, c.counts ? 1 : 0);
        EXPECT_EQ(watch->enabled(), !c.counts);
        DestroyImmediate(watch->gameObject());
        DestroyImmediate(body ? body : below);
    }
}

TEST_F(ContactWatch, EveryLaterContactRunsTheActionSetAtThatMomentInactiveOrNot) {
    Block("Floor", {0, 0, 0}, {1, 0.2f, 1});
    RagdollCollision* watch = FallingPart({0, 0.1f, 0});
    int first = 0, second = 0;
    watch->Initialize([&first] { ++first; });
    Step(30);
    ASSERT_EQ(first, 1);
    ASSERT_FALSE(watch->enabled());

    // Picked up and dropped again while inactive, now with another action.
    watch->contactAction = [&second] { ++second; };
    watch->transform()->SetPosition({0, 0.5f, 0});
    Step(30);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    // With no action a contact only marks the watch inactive.
    watch->Initialize({});
    watch->SetEnabled(true);
    watch->transform()->SetPosition({0, 0.5f, 0});
    Step(30);
    EXPECT_FALSE(watch->enabled());
    EXPECT_EQ(second, 1);
}

TEST_F(ContactWatch, AnActionMaySetTheWatchesAgainWhileItRuns) {
    GameObject* character = Spawn(kBasePrefab, {0, 0.3f, 0});
    Block("Floor", {0, -0.5f, 0}, {6, 1, 6});
    Step();  // hanging
    RagdollController* ragdoll = Ragdoll(character);
    ragdoll->Initialize();
    int runs = 0;
    // The stage empties the watches from inside a contact (a goal reached on touch).
    ragdoll->SetCallback([&] {
        ++runs;
        ragdoll->SetCallback({});
    });
    Release(character);
    Step(50);
    EXPECT_EQ(runs, 1);
    for (const Ref<RagdollCollision>& w : ragdoll->ragdollCollisions)
        EXPECT_FALSE(w->contactAction);
}

}  // namespace
}  // namespace ragdoll_test
