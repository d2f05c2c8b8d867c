// Poses: the rest pose snapshot and the blended return to it, the hanging and flying arm poses,
// and the timed blend of the legs.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/character/LegController.h"
#include "game/character/RollbackPose.h"
#include "tests/base/LogCapture.h"
#include "tests/character_ragdoll/CharacterFixture.h"

namespace ragdoll_test {
namespace {

// Checks three pose components by reading local positions and angles back from transforms.
// RollbackPose records the rest pose when it is built, takes a snapshot in CurrentPoseSetting, and
// Rollback then blends from that snapshot at 0 to the rest pose at 1, so the calls have to come in
// that order. GrabController copies entries of stored pose lists onto the arms at once, while
// LegController moves its blend forward frame by frame and disables itself at the end. Near and
// SameTurn do the comparing, since values written to a transform may read back slightly changed.
bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    return Vector3::Distance(a, b) <= tolerance;
}

/// The same rotation (Euler angles may read back as another triple of the same turn).
bool SameTurn(const Vector3& eulerA, const Vector3& eulerB) {
    // Quaternions built from half angles differ in sign for 0 and 360 degrees about one axis, with
    // a dot product of -1, so only its size tells whether the turns agree.
    return std::fabs(Quaternion::Dot(Quaternion::Euler(eulerA), Quaternion::Euler(eulerB))) >
           0.9999f;
}

/// Moves and turns every transform below (and with) `hip` by amounts that differ per transform.
void Tumble(const RollbackPose& pose, float seed) {
    // k grows by one per transform: seed 0 starts at 1 and seed 7 at 8, so the two calls in the
    // rollback test leave different poses.
    float k = seed;
    for (const Ref<Transform>& t : pose.transforms) {
        k += 1.0f;
        // The position is moved on from where it is, while the angles below replace the old ones,
        // so repeated calls keep shifting the parts.
        t->SetLocalPosition(t->localPosition() + Vector3{0.05f * std::sin(k), 0.03f, -0.02f * k});
        t->SetLocalEulerAngles({10.0f * std::sin(k), 20.0f + k, 5.0f * std::cos(k)});
    }
}

TEST_F(CharacterTest, RollbackBlendsFromTheSnapshotBackToTheTemplatePose) {
    GameObject* character = Spawn();
    Step();
    Transform* hip = Part(character, BodyPart::Hip)->transform();
    RollbackPose pose(hip);

    // The hip and everything below it, parent before children.
    const std::vector<Transform*> below = hip->GetComponentsInChildren<Transform>(true);
    ASSERT_EQ(pose.transforms.size(), below.size());
    for (size_t i = 0; i < below.size(); ++i) EXPECT_EQ(pose.transforms[i].get(), below[i]);
    ASSERT_EQ(pose.originLocalPositions.size(), below.size());
    EXPECT_TRUE(pose.currentLocalPositions.empty());
    // Copied before the first Tumble, as an independent record of the rest pose to compare with.
    std::vector<Vector3> restPositions, restEuler;
    for (Transform* t : below) {
        restPositions.push_back(t->localPosition());
        restEuler.push_back(t->localEulerAngles());
    }

    Tumble(pose, 0);
    // Taken between two tumbles, so the snapshot matches neither the rest pose nor the pose the
    // parts have when Rollback starts.
    pose.CurrentPoseSetting();
    const std::vector<Vector3> snapPositions = pose.currentLocalPositions;
    const std::vector<Vector3> snapEuler = pose.currentLocalEuler;
    Tumble(pose, 7);

    // A factor of 0 must write the snapshot back over the second tumble; a blend that started from
    // the present pose would leave the parts where they are.
    pose.Rollback(0);
    for (size_t i = 0; i < below.size(); ++i) {
        EXPECT_TRUE(Near(below[i]->localPosition(), snapPositions[i])) << i;
        EXPECT_TRUE(SameTurn(below[i]->localEulerAngles(), snapEuler[i])) << i;
    }
    // Midway only positions are compared, with the plain mean of both ends; how angles blend has
    // its own test below.
    pose.Rollback(0.5f);
    for (size_t i = 0; i < below.size(); ++i)
        EXPECT_TRUE(Near(below[i]->localPosition(), (snapPositions[i] + restPositions[i]) * 0.5f))
            << i;
    pose.Rollback(1);
    for (size_t i = 0; i < below.size(); ++i) {
        EXPECT_TRUE(Near(below[i]->localPosition(), restPositions[i])) << i;
        EXPECT_TRUE(SameTurn(below[i]->localEulerAngles(), restEuler[i])) << i;
    }
}

TEST_F(CharacterTest, RollbackBlendsAnglesComponentByComponent) {
    GameObject* hip = GameObject::Create("Hip");
    GameObject* joint = GameObject::Create("Joint");
    joint->transform()->SetParent(hip->transform(), false);
    joint->transform()->SetLocalEulerAngles({0, 10, 0});
    // Built while the joint stands at 10 degrees, which makes 10 the rest angle; the 350 set
    // afterwards goes into the snapshot, and (350 + 10) / 2 = 180.
    RollbackPose pose(hip->transform());
    joint->transform()->SetLocalEulerAngles({0, 350, 0});
    pose.CurrentPoseSetting();
    pose.Rollback(0.5f);
    // Halfway from 350 to 10 through the numbers, not across 0.
    EXPECT_NEAR(joint->transform()->localEulerAngles().y, 180.0f, 1e-3f);
}

TEST_F(CharacterTest, RollbackWithoutASnapshotOrWithPartsGoneLeavesTheRestAlone) {
    test::LogCapture log(LogLevel::Error);
    GameObject* hip = GameObject::Create("Hip");
    GameObject* leg = GameObject::Create("Leg");
    GameObject* foot = GameObject::Create("Foot");
    leg->transform()->SetParent(hip->transform(), false);
    // A sibling of the leg and not its child, so destroying the leg later leaves the foot in
    // place.
    foot->transform()->SetParent(hip->transform(), false);
    RollbackPose pose(hip->transform());
    leg->transform()->SetLocalPosition({1, 0, 0});

    // The rest pose has the leg at zero, so an unmoved {1, 0, 0} shows that a rollback without a
    // snapshot writes nothing.
    pose.Rollback(1);
    EXPECT_EQ(leg->transform()->localPosition(), Vector3(1, 0, 0));
    EXPECT_TRUE(log.Has(LogLevel::Error, {"RollbackPose", "Hip", "CurrentPoseSetting"}))
        << log.AllText();

    foot->transform()->SetLocalPosition({0, 2, 0});
    pose.CurrentPoseSetting();
    // Destroyed after the snapshot, which leaves a dead entry ahead of the foot in the list; the
    // rollback has to skip it and carry on to the foot.
    DestroyImmediate(leg);
    pose.Rollback(1);
    EXPECT_EQ(foot->transform()->localPosition(), Vector3::zero);

    RollbackPose nothing(nullptr);  // a character without a hip records nothing
    EXPECT_TRUE(nothing.transforms.empty());
    // Empty lists must pass through both calls without touching a hip.
    nothing.CurrentPoseSetting();
    nothing.Rollback(1);
}

TEST_F(CharacterTest, GrabAndFreeSetTheStoredArmPoses) {
    GameObject* character = Spawn();
    Step();
    auto* grab = character->GetComponent<GrabController>();
    grab->Initialize();
    EXPECT_EQ(grab->ragdollController.get(), Ragdoll(character));
    Transform* leftArm = Part(character, BodyPart::LeftArm)->transform();
    Transform* rightArm = Part(character, BodyPart::RightArm)->transform();
    Transform* leftFore = Part(character, BodyPart::LeftForeArm)->transform();
    Transform* rightFore = Part(character, BodyPart::RightForeArm)->transform();
    // The shoulders are reached as the parents of the upper arms, so this depends on the arm
    // hierarchy of the spawned character.
    Transform* leftShoulder = leftArm->parent();
    Transform* rightShoulder = rightArm->parent();
    // Distinct values per entry, so that a mixed-up entry or object shows.
    auto pose = [](float base) {
        // Entries 0 and 1 are the position and angles of Free, entries 2 and 3 those of Grab.
        // pose(0.3) gives Free {0.3, 0.1, 0} with angles {0, 0, 3}, and Grab {-0.3, 0.2, 0} with
        // angles {6, 0, 0}.
        return std::vector<Vector3>{
            {base, 0.1f, 0}, {0, 0, base * 10}, {-base, 0.2f, 0}, {base * 20, 0, 0}};
    };
    grab->leftShoulderArams = pose(0.1f);
    grab->rightShoulderArams = pose(0.2f);
    grab->leftArams = pose(0.3f);
    grab->leftForeArams = pose(0.4f);
    grab->rightArams = pose(0.5f);
    grab->rightForeArams = pose(0.6f);
    // Pairs each transform with the list meant for it, by pointer, so both loops below read the
    // controller's own lists.
    const std::pair<Transform*, std::vector<Vector3>*> poses[] = {
        {leftShoulder, &grab->leftShoulderArams},
        {rightShoulder, &grab->rightShoulderArams},
        {leftArm, &grab->leftArams},
        {leftFore, &grab->leftForeArams},
        {rightArm, &grab->rightArams},
        {rightFore, &grab->rightForeArams}};

    grab->Grab();
    for (const auto& [t, p] : poses) {
        EXPECT_TRUE(Near(t->localPosition(), (*p)[2])) << t->name();
        EXPECT_TRUE(SameTurn(t->localEulerAngles(), (*p)[3])) << t->name();
    }
    grab->Free();
    for (const auto& [t, p] : poses) {
        EXPECT_TRUE(Near(t->localPosition(), (*p)[0])) << t->name();
        EXPECT_TRUE(SameTurn(t->localEulerAngles(), (*p)[1])) << t->name();
    }

    // Without the shoulders only the arm parts move; a pose of the wrong length is skipped.
    test::LogCapture log(LogLevel::Error);
    grab->sholder = false;
    // Three entries remain, so the Grab position at index 2 still exists; the pose must be skipped
    // whole, not half applied.
    grab->leftForeArams.pop_back();
    grab->Grab();
    // Free ran last, so a part that Grab leaves alone still stands at entry 0.
    EXPECT_TRUE(Near(leftShoulder->localPosition(), grab->leftShoulderArams[0]));
    EXPECT_TRUE(Near(leftArm->localPosition(), grab->leftArams[2]));
    EXPECT_TRUE(Near(leftFore->localPosition(), grab->leftForeArams[0]));
    EXPECT_TRUE(log.Has(LogLevel::Error, {"GrabController", "leftForeArams", "3"}))
        << log.AllText();
}

TEST_F(CharacterTest, GrabWithoutARagdollIsLoggedAndHarmless) {
    test::LogCapture log(LogLevel::Error);
    GameObject* go = GameObject::Create("Lonely");
    auto* grab = go->AddComponent<GrabController>();
    // Called without Initialize and with no ragdoll on the object, so both calls have to cope with
    // a missing controller.
    grab->Grab();
    grab->Free();
    EXPECT_TRUE(log.Has(LogLevel::Error, {"GrabController", "Lonely", "RagdollController"}))
        << log.AllText();
}

// Two bare transforms stand in for the legs, with no bodies or parents, so that nothing but the
// LegController turns them.
class Legs : public CharacterTest {
protected:
    Legs() {
        GameObject* go = GameObject::Create("Legs");
        left = GameObject::Create("LeftLeg")->transform();
        right = GameObject::Create("RightLeg")->transform();
        legs = go->AddComponent<LegController>();
        // At 0.05 s a frame, a full blend takes eight frames.
        legs->playTime = 0.4f;
        legs->leftLegEndRotation = {-80, 0, 0};
        // The 20 degrees about z are there for Blend, which divides the angle read back by 20; z
        // stays clear of the wrap below zero that -80 about x can meet.
        legs->rightLegEndRotation = {-80, 0, 20};
        // The legs must be known before GameReset, which puts them at their start rotations.
        legs->Initialize(left, right);
        legs->GameReset();
    }
    /// Frames of 0.05 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime_.Tick(0.05f);
    }
    /// The blend the legs show: 0 at the start rotations, 1 at the end ones.
    float Blend() const { return right->localEulerAngles().z / 20.0f; }

    Transform* left = nullptr;
    Transform* right = nullptr;
    LegController* legs = nullptr;
};

TEST_F(Legs, BlendRunsTowardsTheAskedEndAndStopsThere) {
    EXPECT_FALSE(legs->enabled());
    EXPECT_NEAR(Blend(), 0.0f, 1e-4f);

    legs->Leg(true);
    EXPECT_TRUE(legs->State());
    Frames(2);
    // Two frames give 0.1 s, and 0.1 / 0.4 = 0.25 of the way, or 5 degrees about z.
    EXPECT_NEAR(legs->time, 0.1f, 1e-5f);
    EXPECT_NEAR(Blend(), 0.25f, 1e-3f);
    legs->Leg(true);  // already on its way: nothing changes
    EXPECT_NEAR(legs->time, 0.1f, 1e-5f);

    // Seven more frames would reach 0.45 s; the time has to stop at 0.4 exactly, or the way back
    // would start late.
    Frames(7);  // past the end
    EXPECT_FALSE(legs->enabled());
    EXPECT_FLOAT_EQ(legs->time, 0.4f);
    EXPECT_NEAR(Blend(), 1.0f, 1e-3f);
    EXPECT_TRUE(SameTurn(left->localEulerAngles(), {-80, 0, 0}));

    // Back before the end: from the point reached, not from the far end.
    legs->Leg(false);
    Frames(2);
    legs->Leg(true);
    Frames(1);
    // From 0.4 two frames back give 0.3 and one forward 0.35; 0.35 / 0.4 = 0.875.
    EXPECT_NEAR(legs->time, 0.35f, 1e-5f);
    EXPECT_NEAR(Blend(), 0.875f, 1e-3f);

    // Called in the middle of a blend, so the reset must also stop the running one and turn the
    // asked direction back.
    legs->GameReset();
    EXPECT_FALSE(legs->enabled());
    EXPECT_FALSE(legs->State());
    EXPECT_EQ(legs->time, 0.0f);
    EXPECT_NEAR(Blend(), 0.0f, 1e-4f);
}

TEST_F(Legs, AZeroLengthBlendJumpsToItsEndInsteadOfTurningTheLegsToNaN) {
    // Time divided by length would be 0 / 0 here, which is NaN.
    legs->playTime = 0;
    legs->Leg(true);
    Frames(1);
    const Vector3 e = right->localEulerAngles();
    EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
    EXPECT_NEAR(Blend(), 1.0f, 1e-3f);
    EXPECT_FALSE(legs->enabled());
    // With no length both ends lie at time 0, so the asked direction alone decides which end is
    // shown.
    legs->Leg(false);
    Frames(1);
    EXPECT_NEAR(Blend(), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace ragdoll_test
