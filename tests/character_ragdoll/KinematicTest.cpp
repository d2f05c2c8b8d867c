// The ragdoll's two states and the operations on its parts: kinematic while hanging (the parts
// ride on the swinging root), free after the release (they fall); the hip's flight speed with the
// left arm's push; one watch per part however often it is set up; parts that do not exist.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/character/RagdollCollision.h"
#include "tests/base/LogCapture.h"
#include "tests/character_ragdoll/CharacterFixture.h"

namespace ragdoll_test {
namespace {

// Drives RagdollController through two kinds of character: a spawned one, whose jointed parts hang
// on a swinging root, and a loose one built by LooseRagdoll, whose separate balls do not disturb
// each other. The controller knows a part by its index in ragdollRigidbodys, with the hip at 0,
// and ragdollCollisions runs parallel to that list, so the tests read both by one index. Parts are
// kinematic once the controller has started, so a test that wants motion steps first, then frees
// them, then sets a speed.
struct Pose {
    Vector3 localPosition;
    Quaternion localRotation;
};

// Poses are relative to the parent, so the swing of the root drops out of them, and they come in
// part order, so two snapshots can be compared index by index.
std::vector<Pose> LocalPoses(RagdollController* ragdoll) {
    std::vector<Pose> out;
    for (const Ref<Rigidbody>& rb : ragdoll->ragdollRigidbodys)
        out.push_back({rb->transform()->localPosition(), rb->transform()->localRotation()});
    return out;
}

TEST_F(CharacterTest, HangingPartsRideOnTheSwingingRootAndFallOnceFree) {
    GameObject* character = Spawn();
    RagdollController* ragdoll = Ragdoll(character);
    const std::vector<Pose> rest = LocalPoses(ragdoll);
    Rigidbody* root = character->GetComponent<Rigidbody>();
    const Vector3 hipStart = Part(character, BodyPart::Hip)->transform()->position();

    // Driven round the hinge as the swing drives it: the parts keep their pose on the root.
    for (int i = 0; i < 25; ++i) {
        // Set anew before each step because forward turns with the root, which keeps the drive
        // along the swing; 25 steps of 0.02 s make half a second of it.
        root->SetVelocity(character->transform()->forward() * 8.0f);
        Step();
    }
    for (const Ref<Rigidbody>& rb : ragdoll->ragdollRigidbodys) EXPECT_TRUE(rb->isKinematic());
    const std::vector<Pose> carried = LocalPoses(ragdoll);
    for (size_t i = 0; i < rest.size(); ++i) {
        EXPECT_LT(Vector3::Distance(carried[i].localPosition, rest[i].localPosition), 1e-4f) << i;
        // The absolute value is needed because a quaternion and its negative are the same turn. A
        // dot product of 0.9999 allows about 1.6 degrees between the two.
        EXPECT_GT(std::fabs(Quaternion::Dot(carried[i].localRotation, rest[i].localRotation)),
                  0.9999f)
            << i;
    }
    const Vector3 hipSwung = Part(character, BodyPart::Hip)->transform()->position();
    // Without this the pose checks above would also pass for a root that never moved.
    EXPECT_GT(Vector3::Distance(hipSwung, hipStart), 1.0f);

    // Free: every part falls together, starting at rest (0.2 s under 9.8 drops about 0.2).
    Release(character);
    for (const Ref<Rigidbody>& rb : ragdoll->ragdollRigidbodys) EXPECT_FALSE(rb->isKinematic());
    Step(10);
    const Vector3 hipFallen = Part(character, BodyPart::Hip)->transform()->position();
    // The formula gives 0.196. Adding up ten steps with the velocity updated first gives 9.8 *
    // 0.0004 * 55 = 0.2156, so the tolerance has to leave room for stepwise integration.
    EXPECT_NEAR(hipSwung.y - hipFallen.y, 0.5f * 9.8f * 0.2f * 0.2f, 0.04f);
    // Expected is -1.96; a vertical speed kept from the swing would show up here as a difference.
    EXPECT_NEAR(ragdoll->GetRagdollVelocity().y, -9.8f * 0.2f, 0.15f);
}

/// A ragdoll of `parts` loose balls (no joints), far apart, so that each body's motion can be
/// read on its own.
RagdollController* LooseRagdoll(int parts) {
    GameObject* root = GameObject::Create("Loose");
    auto* ragdoll = root->AddComponent<RagdollController>();
    for (int i = 0; i < parts; ++i) {
        GameObject* go = GameObject::Create("Part" + std::to_string(i));
        go->SetTag("Player");
        go->transform()->SetParent(root->transform(), false);
        // Part i stands at x = 3i, so balls of radius 0.2 have 2.6 units of free space between
        // neighbours.
        go->transform()->SetLocalPosition({3.0f * static_cast<float>(i), 0, 0});
        go->AddComponent<SphereCollider>()->SetRadius(0.2f);
        // The order of insertion is what makes a ball the hip (index 0) or the left arm (index 6).
        ragdoll->ragdollRigidbodys.emplace_back(go->AddComponent<Rigidbody>());
    }
    return ragdoll;
}

TEST_F(CharacterTest, FlightSpeedSetsTheHipAndPushesTheLeftArmAlongItsForwardAxis) {
    struct Case {
        int parts;
        bool armPushed;
    };
    // Seven parts is the smallest ragdoll that has an index 6 and six the largest that lacks it,
    // so the pair pins the bounds check; a single part is a hip alone.
    for (const Case c : {Case{11, true}, Case{7, true}, Case{6, false}, Case{1, false}}) {
        SCOPED_TRACE(c.parts);
        // With no gravity, a part that nothing pushes keeps a velocity of exactly zero, which the
        // check on the other parts relies on.
        Physics::SetGravity(Vector3::zero);
        RagdollController* ragdoll = LooseRagdoll(c.parts);
        Step();  // kinematic at its start
        // Has to follow the first step, because the start of the controller makes the parts
        // kinematic and a kinematic body does not respond to forces.
        ragdoll->SetRagdollKinetic(false);
        Rigidbody* arm = c.parts > 6 ? ragdoll->ragdollRigidbodys[6].get() : nullptr;
        // Turned away from the world axes' default, so that a push along world +Z instead of the
        // arm's own forward would fail.
        if (arm) arm->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // forward is +X

        ragdoll->SetRagdollSpeed({1, 2, 3});
        Step();
        EXPECT_LT(Vector3::Distance(ragdoll->GetRagdollVelocity(), {1, 2, 3}), 1e-4f);
        // 20 world units per second squared over one 0.02 s step.
        if (arm) {
            EXPECT_LT(Vector3::Distance(arm->velocity(), {0.4f, 0, 0}), 1e-3f);
        }
        for (size_t i = 1; i < ragdoll->ragdollRigidbodys.size(); ++i) {
            if (ragdoll->ragdollRigidbodys[i].get() != arm) {
                EXPECT_EQ(ragdoll->ragdollRigidbodys[i]->velocity(), Vector3::zero) << i;
            }
        }

        ragdoll->InitRagdollSpeed();
        for (const Ref<Rigidbody>& rb : ragdoll->ragdollRigidbodys)
            EXPECT_EQ(rb->velocity(), Vector3::zero);
        // Each ragdoll is built at the same place, so the old one must be gone before the next
        // case adds its balls.
        DestroyImmediate(ragdoll->gameObject());
    }
}

TEST_F(CharacterTest, InitializeLeavesOneWatchPerPartInPartOrderHoweverOftenItRuns) {
    RagdollController* ragdoll = LooseRagdoll(4);
    // A watch that is already on the part before the setup: Initialize has to adopt it instead of
    // adding a second one.
    RagdollCollision* own =
        ragdoll->ragdollRigidbodys[2]->gameObject()->AddComponent<RagdollCollision>();
    ragdoll->Initialize();
    // The second run must rebuild the list, not append to it, or it would hold eight entries for
    // four parts.
    ragdoll->Initialize();
    ASSERT_EQ(ragdoll->ragdollCollisions.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        GameObject* part = ragdoll->ragdollRigidbodys[i]->gameObject();
        EXPECT_EQ(ragdoll->ragdollCollisions[i].get(), part->GetComponent<RagdollCollision>());
        EXPECT_EQ(part->GetComponents<RagdollCollision>().size(), 1u);
    }
    EXPECT_EQ(ragdoll->ragdollCollisions[2].get(), own);

    int runs = 0;
    ragdoll->SetCallback([&runs] { ++runs; });
    for (const Ref<RagdollCollision>& w : ragdoll->ragdollCollisions) {
        EXPECT_TRUE(w->enabled());
        ASSERT_TRUE(w->contactAction);
        // Called directly, without any contact, so the count of four shows that each watch got the
        // action.
        w->contactAction();
    }
    EXPECT_EQ(runs, 4);
    // An empty action both clears the stored one and leaves the watches disabled, whereas a real
    // action enables them.
    ragdoll->SetCallback({});
    for (const Ref<RagdollCollision>& w : ragdoll->ragdollCollisions) {
        EXPECT_FALSE(w->enabled());
        EXPECT_FALSE(w->contactAction);
    }
}

TEST_F(CharacterTest, MissingPartsAreNamedInTheLogAndNeverDereferenced) {
    test::LogCapture log(LogLevel::Error);
    RagdollController* ragdoll = LooseRagdoll(3);
    // The list becomes ball, null, ball, ball: a gap inside the range, besides the indices past
    // its end.
    ragdoll->ragdollRigidbodys.insert(ragdoll->ragdollRigidbodys.begin() + 1, nullptr);

    // Index 10 lies past the end of a four-entry list, so the lookup must return null and log the
    // part's name and number.
    EXPECT_EQ(ragdoll->GetRagdollRigidbody(BodyPart::RightForeArm), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, {"RagdollController", "Loose", "RightForeArm (10)"}))
        << log.AllText();
    EXPECT_EQ(ragdoll->GetRagdollRigidbody(BodyPart::LeftLeg), nullptr);

    log.Clear();
    ragdoll->Initialize();
    EXPECT_TRUE(log.Has(LogLevel::Error, {"Loose", "ragdollRigidbodys[1]"})) << log.AllText();
    ASSERT_EQ(ragdoll->ragdollCollisions.size(), 4u);  // still aligned with the parts
    // The gap keeps an empty slot; dropping it would shift the later watches onto the wrong parts.
    EXPECT_EQ(ragdoll->ragdollCollisions[1].get(), nullptr);
    EXPECT_NE(ragdoll->ragdollCollisions[2].get(), nullptr);

    // Everything else walks past the gap.
    ragdoll->SetCallback([] {});
    // No expectation follows these calls: they pass by getting through the list without touching
    // the null entry.
    ragdoll->SetRagdollKinetic(false);
    ragdoll->SetRagdollSpeed({1, 0, 0});
    ragdoll->SetRagdollAnchor(true);
    ragdoll->SetRagdollConnectedAnchorRatio(2);
    ragdoll->InitRagdollSpeed();
    Step();

    // A ragdoll without parts has no hip to read.
    ragdoll->ragdollRigidbodys.clear();
    EXPECT_EQ(ragdoll->GetRagdollVelocity(), Vector3::zero);
    ragdoll->SetRagdollSpeed({1, 0, 0});
}

TEST_F(CharacterTest, AnchorOperationsActOnTheJointsOfThePartsThatHaveOne) {
    GameObject* character = Spawn();
    Step();
    RagdollController* ragdoll = Ragdoll(character);
    std::vector<Vector3> before;
    for (const Ref<Rigidbody>& rb : ragdoll->ragdollRigidbodys) {
        const Joint* j = rb->GetComponent<Joint>();
        // A part without a joint still gets an entry, so that before[i] stays matched to part i.
        before.push_back(j ? j->connectedAnchor() : Vector3::zero);
    }
    ragdoll->SetRagdollAnchor(true);
    // The ratio scales the anchor each joint has now: a connected anchor of {0, 0.4, 0} would end
    // at {0, 0.2, 0}.
    ragdoll->SetRagdollConnectedAnchorRatio(0.5f);
    int joints = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        const Joint* j = ragdoll->ragdollRigidbodys[i]->GetComponent<Joint>();
        if (!j) continue;
        ++joints;
        EXPECT_FALSE(j->autoConfigureConnectedAnchor()) << i;
        EXPECT_LT(Vector3::Distance(j->connectedAnchor(), before[i] * 0.5f), 1e-5f) << i;
    }
    // Keeps the loop from passing merely because it found no joints to check.
    EXPECT_EQ(joints, 10);
}

}  // namespace
}  // namespace ragdoll_test
