// Players find their clips' paths once: they follow changes of the hierarchy they animate, never
// touch a destroyed target, and a playing animator allocates nothing from frame to frame.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "tests/base/HeapCount.h"

using namespace engine;

namespace {

// Drives one small clip through both players, Animator and Animation, while the animated objects
// are renamed, moved or destroyed, and checks which object the clip moves afterwards. Each case
// runs a frame, makes its change and runs another frame, so the player has already found its
// targets when the change comes. Frame() zeroes the positions before it advances, so a height of 5
// can only come from the latest frame. The last test counts heap allocations while an Animator
// fades between two clips, after a warm-up through the same fades.
std::unique_ptr<AnimationClip> Clip(const char* json) {
    auto c = ParseAnimationClip(json, "test.anim.json");
    EXPECT_NE(c, nullptr) << json;
    return c;
}

// Holds Arm/Hand at height 5 and the root at x 3, whatever the time.
const char* kHoldClip = R"({"length": 1, "loop": true, "curves": [
    {"path": "Arm/Hand", "property": "localPosition.y", "keys": [[0, 5, 0, 0], [1, 5, 0, 0]]},
    {"path": "", "property": "localPosition.x", "keys": [[0, 3, 0, 0], [1, 3, 0, 0]]}]})";

/// Body/Arm/Hand, animated by either player, with a spare object outside the body.
struct Rig {
    // Declared first, so it exists before the Create calls in the initializers below and is
    // destroyed after the other members.
    Runtime runtime;
    std::unique_ptr<AnimationClip> clip = Clip(kHoldClip);
    AnimatorController controller;
    GameObject* body = GameObject::Create("Body");
    GameObject* arm = GameObject::Create("Arm");
    GameObject* hand = GameObject::Create("Hand");
    // Shares the hand's name on purpose: the path "Arm/Hand" fits it as soon as it becomes a child
    // of the arm.
    GameObject* spare = GameObject::Create("Hand");
    // Lets Frame() serve both players; it holds a raw component pointer, so the body must outlive
    // its use.
    std::function<void()> advance;

    // The player sits on the body, so the clip's paths start there and the empty path means the
    // body itself.
    explicit Rig(bool animator) {
        arm->transform()->SetParent(body->transform(), false);
        hand->transform()->SetParent(arm->transform(), false);
        if (animator) {
            controller.states = {{"Hold", clip.get(), 1, true}};
            auto* a = body->AddComponent<Animator>();
            a->SetController(&controller);
            advance = [a] { a->Advance(0.1f); };
        } else {
            auto* a = body->AddComponent<Animation>();
            a->clip = clip.get();
            a->Play();
            advance = [a] { a->Advance(0.1f); };
        }
    }
    /// Advances one frame after putting every object back at 0.
    void Frame() {
        // Without this reset a hand the clip no longer drives would keep its old 5 and still pass
        // Held(). A destroyed hand is null here and skipped.
        for (GameObject* go : {body, arm, hand, spare})
            if (go) go->transform()->SetLocalPosition({});
        advance();
    }
    static bool Held(const GameObject* go) {
        return std::abs(go->transform()->localPosition().y - 5) < 1e-4f;
    }
};

// The flags are what Held() must return one frame after the change; handHeld is not compared when
// the change has set the hand to null.
struct RebindCase {
    const char* name;
    std::function<void(Rig&)> change;
    bool handHeld, spareHeld;
};

class ClipBindingFollows : public ::testing::TestWithParam<RebindCase> {};

TEST_P(ClipBindingFollows, TheHierarchyItAnimates) {
    for (bool animator : {true, false}) {
        SCOPED_TRACE(animator ? "Animator" : "Animation");
        Rig rig(animator);
        rig.Frame();
        // Proves the path was found before the change, so a later "not held" really is the
        // change's effect.
        ASSERT_TRUE(Rig::Held(rig.hand));
        GetParam().change(rig);
        rig.Frame();
        if (rig.hand) {
            EXPECT_EQ(Rig::Held(rig.hand), GetParam().handHeld);
        }
        EXPECT_EQ(Rig::Held(rig.spare), GetParam().spareHeld);
        EXPECT_NEAR(rig.body->transform()->localPosition().x, 3, 1e-4f) << "the other curves go on";
    }
}

void MoveSpareUnderArm(Rig& r) {
    r.spare->transform()->SetParent(r.arm->transform(), false);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ClipBindingFollows,
    ::testing::Values(
        RebindCase{"Unchanged", [](Rig&) {}, true, false},
        RebindCase{"TargetRenamed", [](Rig& r) { r.hand->SetName("Palm"); }, false, false},
        RebindCase{"AncestorRenamed", [](Rig& r) { r.arm->SetName("Wing"); }, false, false},
        RebindCase{"TargetMovedOut", [](Rig& r) { r.hand->transform()->SetParent(nullptr, false); },
                   false, false},
        RebindCase{"TargetDestroyed",
                   [](Rig& r) {
                       // The pointer must be cleared as well, since Frame() and the test tell a
                       // destroyed hand by null.
                       DestroyImmediate(r.hand);
                       r.hand = nullptr;
                   },
                   false, false},
        RebindCase{"ReplacedByANewObjectOfItsName",
                   [](Rig& r) {
                       DestroyImmediate(r.hand);
                       r.hand = nullptr;
                       MoveSpareUnderArm(r);
                   },
                   false, true},
        // Two children of one name: the path leads to the first.
        RebindCase{"LaterSiblingOfItsName", MoveSpareUnderArm, true, false},
        RebindCase{"SiblingOfItsNameMovedFirst",
                   [](Rig& r) {
                       MoveSpareUnderArm(r);
                       // This frame runs with both hands under the arm, so afterwards only their
                       // order changes, not their names or parents.
                       r.Frame();
                       r.spare->transform()->SetAsFirstSibling();
                   },
                   false, true}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(ClipBinding, AnimatorAllocatesNothingOnceItPlays) {
    Runtime runtime;
    auto idle = Clip(kHoldClip);
    auto wave = Clip(R"({"length": 0.5, "loop": true, "curves": [
        {"path": "Arm/Hand", "property": "localEulerAngles.z", "keys": [[0, 0], [0.5, 90]]},
        {"path": "Arm", "property": "localScale.x", "keys": [[0, 1], [0.5, 2]]}]})");
    AnimatorController controller;
    controller.parameters = {{"Wave", AnimatorParameterType::Bool, 0}};
    controller.states = {{"Idle", idle.get(), 1, true}, {"Wave", wave.get(), 1, true}};
    // The leading numbers index the states above: 0 to 1 while Wave is set, 1 to 0 once it is not.
    controller.transitions = {{0, 1, {{0, ConditionMode::If, 0}}, false, 1, 0.3f},
                              {1, 0, {{0, ConditionMode::IfNot, 0}}, false, 1, 0.3f}};
    GameObject* body = GameObject::Create("Body");
    GameObject* arm = GameObject::Create("Arm");
    arm->transform()->SetParent(body->transform(), false);
    GameObject::Create("Hand")->transform()->SetParent(arm->transform(), false);
    auto* animator = body->AddComponent<Animator>();
    animator->SetController(&controller);
    auto run = [&](bool waving) {
        animator->SetBool("Wave", waving);
        // 20 steps of 0.05 s make 1 s, well past the transitions' 0.3.
        for (int i = 0; i < 20; ++i) animator->Advance(0.05f);  // through a whole cross-fade
    };
    run(true);  // every buffer reaches its size
    run(false);
    {
        // Counting starts only after both directions have been played once, so first-time growth
        // is left out.
        heap::ScopedCount count;
        run(true);
        run(false);
        EXPECT_EQ(count.Allocations(), 0u);
    }
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

}  // namespace
