// The goal's celebrations on a character that landed: each effect's timings and end state as its
// object is switched on (the camera glide's arrival, the thirty coins at the hip, the jump onto
// the goal ending in a dance, the flush's timer, the lift to the top and the shake, the ride's
// stretches and stops), and what happens when the character or the goal goes while an effect is
// under way: the effect stops at once and nothing delayed runs on what is gone.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/BezierPath.h"
#include "engine/math/Random.h"
#include "game/goal/CameraEffect.h"
#include "game/goal/CoinEffect.h"
#include "game/goal/DanceEffect.h"
#include "game/goal/FlushEffect.h"
#include "game/goal/JointEffect.h"
#include "game/goal/MoveEffect.h"
#include "tests/base/LogCapture.h"
#include "tests/goal_celebration/CelebrationFixture.h"
#include "tests/math/MathTestUtil.h"

using namespace engine;
using celebration_test::CelebrationTest;
using celebration_test::kCameraStart;
using celebration_test::kStep;
using mathtest::Near;
using mathtest::SameRotation;

namespace {

// Puts each goal effect on an object that the fixture leaves switched off, starts it with
// SetActive(true), then advances the game in 0.02 s steps and compares poses, scales and flags
// with values worked out from the effect's fields. The Make helpers only fill in those fields and
// never start the effect, so a test can still change them before it runs. Every effect plays on
// the fixture's one character, whose hip is already in the goal's part list. The first group of
// tests follows effects to their end state; the second destroys the character or the goal midway,
// or leaves a needed part out.
class GoalEffectsTest : public CelebrationTest {
protected:
    CameraEffect* MakeCamera(GameObject* go) {
        auto* effect = go->AddComponent<CameraEffect>();
        effect->targetPosition = {4, 6, -3};
        effect->targetRotation = {30, 20, 0};
        return effect;
    }
    // The coin template is a switched-off child of the effect object, so it counts in childCount()
    // beside the coins placed later. Its scale of 0.5 is the full size that a grown coin must
    // reach, and stackTime sets both the growth time and the interval between coins.
    CoinEffect* MakeCoins(GameObject* go) {
        GameObject* coin = GameObject::Create("Coin");
        coin->transform()->SetParent(go->transform());
        coin->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
        coin->AddComponent<BoxCollider>()->SetIsTrigger(true);  // something to look at
        coin->SetActive(false);
        auto* effect = go->AddComponent<CoinEffect>();
        effect->coinObject = coin;
        effect->stackTime = 0.5f;
        effect->animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
        return effect;
    }
    // With a linear curve, the share of the lid's turn that is done equals elapsed time over
    // coverTime, so 0.3 s of 0.6 s is exactly half. The landing point is the pose of the effect
    // object itself, which the caller sets.
    DanceEffect* MakeDance(GameObject* go, GameObject* lid) {
        auto* effect = go->AddComponent<DanceEffect>();
        effect->jumpHeight = 1;
        effect->coverTime = 0.6f;
        effect->coverAnimationCurve = AnimationCurve::Linear(0, 0, 1, 1);
        effect->cover = lid->transform();
        return effect;
    }
    // The body on the effect object is kinematic, so the effect's own movement places it and
    // gravity does not, while the hip hangs from it by a joint. A test that omits this body gets
    // an error instead of a lift.
    JointEffect* MakeLift(GameObject* go) {
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* effect = go->AddComponent<JointEffect>();
        effect->bodyPart = BodyPart::Hip;
        effect->upPosition = {0, 3, 0};
        effect->downPosition = {0, 2.5f, 0};
        effect->upTime = 1;
        effect->shakeTime = 0.2f;
        effect->animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
        return effect;
    }
    MoveEffect* MakeRide(GameObject* go) {
        auto* path = go->AddComponent<BezierPath>();
        path->closed = true;
        // Four cubic segments approximate a circle of radius 2: every third point, starting with
        // the first, lies on the circle, and the two between are handles. A handle length of 1.1
        // is 0.55 times the radius, the usual factor for a quarter circle. Because the path is
        // closed, the last two handles lead back to the first point.
        path->points = {{2, 0, 0},   {2, 0, 1.1f},   {1.1f, 0, 2},   {0, 0, 2},
                        {-1.1f, 0, 2}, {-2, 0, 1.1f}, {-2, 0, 0},     {-2, 0, -1.1f},
                        {-1.1f, 0, -2}, {0, 0, -2},   {1.1f, 0, -2},  {2, 0, -1.1f}};
        auto* effect = go->AddComponent<MoveEffect>();
        effect->moveSpeed = 2;
        return effect;
    }
};

// ==== Timings and end states ===================================================================

TEST_F(GoalEffectsTest, CameraEffectGlidesToItsViewInHalfASecond) {
    GameObject* go = EffectObject("CameraMove");
    MakeCamera(go);
    go->SetActive(true);
    // Twelve steps, just short of half the glide: the camera must have left its start and still be
    // well away from the target, which rules out a jump at either end. The whole way is about 8.6
    // units, so the 1 unit margins are wide.
    Run(0.24f);
    const Vector3 midway = CameraView()->position();
    EXPECT_GT((midway - kCameraStart).magnitude(), 1.0f);
    EXPECT_GT((midway - Vector3{4, 6, -3}).magnitude(), 1.0f);
    Run(0.3f);
    EXPECT_TRUE(Near(CameraView()->position(), Vector3(4, 6, -3), 1e-3f));
    EXPECT_TRUE(Near(CameraView()->eulerAngles(), Vector3(30, 20, 0), 1e-2f));
}

TEST_F(GoalEffectsTest, CameraEffectInGoalSpaceFollowsTheGoalWhereverItStands) {
    goalObject_->transform()->SetPosition({10, 0, 5});
    goalObject_->transform()->SetEulerAngles({0, 90, 0});
    // The effect object stands 2 above the goal on purpose. The expected camera height is 4, the
    // goal's 0 plus 4; measured from the effect object it would be 6. The goal's yaw of 90 turns
    // the offset of -6 along Z into -6 along X, giving x = 10 - 6 = 4.
    GameObject* go = EffectObject("CameraMove", {10, 2, 5});
    CameraEffect* effect = MakeCamera(go);
    effect->targetPosition = {0, 4, -6};
    effect->targetRotation = {20, 0, 0};
    effect->localSpace = true;
    go->SetActive(true);
    Run(0.6f);
    // Six in front of a goal turned to face -X is six along -X of it.
    EXPECT_TRUE(Near(CameraView()->position(), Vector3(4, 4, 5), 1e-3f));
    EXPECT_TRUE(Near(CameraView()->eulerAngles(), Vector3(20, 90, 0), 1e-2f));
}

TEST_F(GoalEffectsTest, CoinEffectGrowsThirtyCoinsAtTheHipAndStopsWhenTheLastHasGrown) {
    GameObject* go = EffectObject("CameraMove");
    CoinEffect* coins = MakeCoins(go);
    go->SetActive(true);
    // No step has run yet, so the first coin has to be placed by the switching on itself, at scale
    // zero.
    ASSERT_EQ(coins->coins().size(), 1u);
    const Transform* hipPoint =
        character_->GetComponent<EffectController>()->GetEffectPart(EffectPart::Hip);
    ASSERT_NE(hipPoint, nullptr);
    EXPECT_TRUE(Near(coins->coins()[0]->transform()->position(), hipPoint->position(), 1e-4f));
    EXPECT_TRUE(Near(coins->coins()[0]->transform()->localScale(), Vector3::zero, 1e-6f));
    // Facing the hip body: its forward points from the body point to the hip.
    const Vector3 toHip = (Hip()->transform()->position() - hipPoint->position()).normalized();
    EXPECT_TRUE(Near(coins->coins()[0]->transform()->forward(), toHip, 1e-3f));

    // Coin n appears at (n - 1) * 0.5 s and is full size 0.5 s later. At 0.24 s the first is at
    // 0.24 / 0.5 = 0.48; the thirtieth appears at 14.5 s and is grown at 15 s, when the effect
    // disables itself. The row at 16 s shows that no further coin follows.
    const struct {
        float time;
        size_t placed;
        float lastScale;  ///< the newest coin's scale, as a fraction of the template's
        bool running;
    } timeline[] = {
        {0.24f, 1, 0.48f, true},  {0.5f, 2, 0.0f, true},    {1.0f, 3, 0.0f, true},
        {14.48f, 29, 0.96f, true}, {14.5f, 30, 0.0f, true}, {14.98f, 30, 0.96f, true},
        {15.0f, 30, 1.0f, false},  {16.0f, 30, 1.0f, false},
    };
    float now = 0;
    for (const auto& at : timeline) {
        SCOPED_TRACE(testing::Message() << at.time << " s");
        // Subtracting whole step counts from the start keeps rounding from piling up over the
        // rows: 14.48 s is step 724 and 14.5 s is step 725, so exactly one step runs between them.
        Step(Steps(at.time) - Steps(now));
        now = at.time;
        ASSERT_EQ(coins->coins().size(), at.placed);
        EXPECT_NEAR(coins->coins().back()->transform()->localScale().x, 0.5f * at.lastScale, 1e-3f);
        EXPECT_EQ(coins->enabled(), at.running);
    }
    // The end of the effect removes nothing: all the coins stay switched on under the effect
    // object, so they go when it goes.
    for (const auto& coin : coins->coins()) {
        ASSERT_TRUE(coin);
        EXPECT_TRUE(coin->activeSelf());
        EXPECT_EQ(coin->transform()->parent(), go->transform());
    }
}

TEST_F(GoalEffectsTest, DanceEffectJumpsOntoTheGoalClosesTheLidAndDancesOnlyOnceDown) {
    AnimatorController* dance = InstallDance();
    GameObject* lid = GameObject::Create("Cover");
    lid->transform()->SetLocalEulerAngles({180, 0, 0});
    // Yaw 200 and a position off the goal's centre give the landing a pose that the character
    // cannot have by chance.
    GameObject* go = EffectObject("Dance", {1.5f, 1.2f, 0.5f});
    go->transform()->SetEulerAngles({0, 200, 0});
    DanceEffect* effect = MakeDance(go, lid);
    go->SetActive(true);

    Transform* root = character_->transform();
    // Both hold before the first step: switching the effect on takes the hip out of the simulation
    // and puts it at its parent's origin, so moving the root moves the body.
    EXPECT_TRUE(Hip()->isKinematic());
    EXPECT_TRUE(Near(Hip()->transform()->localPosition(), Vector3::zero, 1e-5f));
    // The start height 1.2 plus jumpHeight 1.
    EXPECT_NEAR(effect->highestPosition.y, 2.2f, 1e-4f);
    Animator* animator = root->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);

    Run(0.3f);
    // Half way closed after 0.3 s.
    EXPECT_TRUE(SameRotation(lid->transform()->localRotation(), Quaternion::Euler(225, 0, 0), 0.5f));
    float highest = root->position().y;
    bool danced = false;
    // The loop ends on the step that hands out the dance, after the checks below have run, so they
    // see the root where it was at that very moment. The limit of 200 steps keeps a jump that
    // never lands from hanging the test.
    for (int i = 0; i < Steps(4) && !danced; ++i) {
        Step();
        highest = std::max(highest, root->position().y);
        danced = animator->runtimeAnimatorController.get() != nullptr;
        if (!danced) continue;
        // The dance starts on the way down, within 0.1 above the landing point, and not before.
        EXPECT_TRUE(effect->rollbackComplete);
        EXPECT_LT(root->position().y, effect->endPosition.y + DanceEffect::LAND_HEIGHT);
    }
    ASSERT_TRUE(danced) << "no dance within 4 s";
    EXPECT_EQ(animator->runtimeAnimatorController.get(), dance);
    EXPECT_NEAR(highest, 2.2f, 0.05f) << "the jump rises jumpHeight above the start point";
    EXPECT_NEAR(root->position().x, 1.5f, 0.05f);
    EXPECT_NEAR(root->position().z, 0.5f, 0.05f);
    EXPECT_NEAR(root->eulerAngles().y, 200, 0.1f);
    // By the time the dance starts, the effect has finished its work: it is disabled, the lid is
    // fully closed and the tracking that carried the jump is off.
    EXPECT_FALSE(effect->enabled());
    EXPECT_TRUE(SameRotation(lid->transform()->localRotation(), Quaternion::Euler(270, 0, 0)));
    EXPECT_FALSE(character_->Tracking()->play);
}

TEST_F(GoalEffectsTest, FlushEffectCountsFromZeroEachTimeItIsSwitchedOn) {
    GameObject* go = EffectObject("Bidet");
    auto* flush = go->AddComponent<FlushEffect>();
    go->SetActive(true);
    Step(50);
    EXPECT_NEAR(flush->curTime, 1.0f, 1e-4f);
    // No step runs between switching on again and the check, so the timer must be exactly zero,
    // not merely small.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(flush->curTime, 0.0f);
}

TEST_F(GoalEffectsTest, JointEffectLiftsTheHipToTheTopThenShakesAndRaisesTheCameraOnce) {
    GameObject* go = EffectObject("Lift");
    MakeLift(go);
    // Read before the effect starts, because the effect object moves to the hip on being switched
    // on and then carries it.
    const Vector3 hipAtStart = Hip()->transform()->position();
    go->SetActive(true);
    EXPECT_TRUE(Near(go->transform()->position(), hipAtStart, 1e-5f));

    // After the lift the object swings between 3 and 2.5, taking 0.2 s each way. At 1.5 s it is
    // halfway down again, at 3 - 0.25 = 2.75.
    const struct {
        float time;
        Vector3 effect;  ///< the effect object's position (the goal stands at the origin)
    } timeline[] = {
        {1.0f, {0, 3, 0}},    // lifted in upTime
        {1.2f, {0, 2.5f, 0}},  // down in shakeTime
        {1.4f, {0, 3, 0}},    // and up again
        {1.5f, {0, 2.75f, 0}},
    };
    float now = 0;
    for (const auto& at : timeline) {
        SCOPED_TRACE(testing::Message() << at.time << " s");
        Step(Steps(at.time) - Steps(now));
        now = at.time;
        EXPECT_TRUE(Near(go->transform()->position(), at.effect, 1e-3f));
    }
    // The hip hangs from the effect object (world units of joint slack).
    EXPECT_LT((Hip()->transform()->position() - go->transform()->position()).magnitude(), 0.05f);
    EXPECT_TRUE(Near(CameraView()->position(), kCameraStart + Vector3(0, 2, 0), 1e-4f));
    // The shaking goes on for two more seconds, ten half swings, and the camera must not gain
    // another 2 units from any of them.
    Run(2);
    EXPECT_TRUE(Near(CameraView()->position(), kCameraStart + Vector3(0, 2, 0), 1e-4f));
}

TEST_F(GoalEffectsTest, MoveEffectRidesThreeToSevenSecondsAndStopsOneToFour) {
    // A fixed seed makes the drawn ride and stop lengths the same on every run.
    Random::InitState(7);
    GameObject* go = EffectObject("MoveLine", {0, 1, 0});
    MoveEffect* ride = MakeRide(go);
    go->SetActive(true);
    ASSERT_TRUE(ride->routeFollower);
    EXPECT_TRUE(Hip()->isKinematic());

    // Filled only when the move flag flips, so the stretch still under way when the loop ends is
    // not recorded and cannot fail the minimum length.
    std::vector<std::pair<bool, float>> stretches;  // (riding, seconds)
    bool riding = ride->move;
    float length = 0;
    Vector3 last = Hip()->transform()->position();
    for (int i = 0; i < Steps(60); ++i) {
        Step();
        length += kStep;
        const Vector3 now = Hip()->transform()->position();
        // A step on which the flag flips belongs partly to both states, so it gets neither the
        // moving nor the standing check.
        if (ride->move != riding) {
            stretches.emplace_back(riding, length);
            riding = ride->move;
            length = 0;
        } else if (riding) {
            // At speed 2 a full step covers 0.04 units; half of that is demanded, which leaves
            // room for uneven speed along the curve.
            EXPECT_GT((now - last).magnitude(), 0.5f * 2 * kStep) << "rides at its speed";
        } else {
            EXPECT_TRUE(Near(now, last, 1e-6f)) << "stands still while it waits";
        }
        last = now;
    }
    ASSERT_GE(stretches.size(), 6u);
    for (const auto& [wasRiding, seconds] : stretches) {
        const float lo = wasRiding ? MoveEffect::MOVE_TIME_MIN : MoveEffect::WAIT_TIME_MIN;
        const float hi = wasRiding ? MoveEffect::MOVE_TIME_MAX : MoveEffect::WAIT_TIME_MAX;
        EXPECT_GE(seconds, lo) << (wasRiding ? "ride" : "stop");
        // A stretch can end only on a step, so it may run up to one step past the drawn time.
        EXPECT_LE(seconds, hi + kStep) << (wasRiding ? "ride" : "stop");
    }
    // On the path: the hip stays on the circle of radius 2 round the effect object.
    const Vector3 fromCentre = last - go->transform()->position();
    // Only x and z count, so the height of the hip over the path does not matter.
    EXPECT_NEAR(Vector3(fromCentre.x, 0, fromCentre.z).magnitude(), 2.0f, 0.05f);
}

// ==== When the character or the goal goes ======================================================

TEST_F(GoalEffectsTest, AnEffectWhoseCharacterIsDestroyedStopsAtOnce) {
    InstallDance();
    const struct {
        const char* name;
        std::function<void(GameObject*)> make;
    } cases[] = {
        {"CoinEffect", [this](GameObject* go) { MakeCoins(go); }},
        {"DanceEffect",
         [this](GameObject* go) { MakeDance(go, GameObject::Create("Lid")); }},
        {"JointEffect", [this](GameObject* go) { MakeLift(go); }},
        {"MoveEffect", [this](GameObject* go) { MakeRide(go); }},
        {"FlushEffect",
         [](GameObject* go) { go->AddComponent<FlushEffect>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = EffectObject(c.name, {1, 1.5f, 0});
        c.make(go);
        GameObject* character = character_->gameObject();
        go->SetActive(true);
        // Long enough to be under way and too short to finish: the lift takes 1 s, and the second
        // coin is due at 0.5 s, inside the one-second wait further down.
        Run(0.3f);
        ASSERT_TRUE(go->activeSelf());
        // Taken before the character goes. A lift that kept running would climb away from this
        // point, and a coin effect that kept running would raise the child count.
        const Vector3 where = go->transform()->position();
        const size_t children = go->transform()->childCount();
        Destroy(character);  // the player moved on: a retry, the next stage
        Step();
        EXPECT_FALSE(go->activeSelf()) << "stopped on the step the character went";
        Run(1);
        EXPECT_TRUE(Near(go->transform()->position(), where, 1e-6f));
        EXPECT_EQ(go->transform()->childCount(), children) << "no coin placed after it";

        // The next case's character, lying where this one did.
        GameObject* templ = Resources::LoadPrefabRoot("Prefabs/Character/Character_Basic");
        character_ = Instantiate(templ)->GetComponent<CharacterController>();
        character_->transform()->SetPosition({0, -1.1f, 0});
        Step();
        // Replaces the list instead of adding to it, so the goal holds just the new hip and no
        // reference to the destroyed one.
        goal_->goalPartList.assign(1, Ref<Collider>(Hip()->GetComponent<Collider>()));
        DestroyImmediate(go);
    }
}

TEST_F(GoalEffectsTest, AGoalDestroyedMidEffectLeavesNothingToRunOnIt) {
    InstallDance();
    GameObject* lid = GameObject::Create("Lid");
    // Both effects are children of the goal and go with it, while the lid, the camera and the
    // character live on and could still be acted upon.
    GameObject* dance = EffectObject("Dance", {1.5f, 1.2f, 0.5f});
    MakeDance(dance, lid);
    GameObject* glide = EffectObject("CameraMove");
    MakeCamera(glide);
    dance->SetActive(true);
    glide->SetActive(true);
    // Into the jump, the camera half way: then the stage (with its goal) goes.
    Animator* animator = character_->GetComponent<Animator>();
    // Tracking switches on when the jump starts, so this waits for that moment, at most 150 steps,
    // instead of assuming a time for it.
    for (int i = 0; i < Steps(3) && !character_->Tracking()->play; ++i) Step();
    ASSERT_TRUE(character_->Tracking()->play) << "the jump started";
    Step(3);
    // Guards the setup: a glide that had already arrived would leave the later check on the camera
    // with nothing to prove.
    ASSERT_GT((CameraView()->position() - Vector3(4, 6, -3)).magnitude(), 0.5f);
    Destroy(goalObject_);
    Step();  // gone at the end of the frame
    // Read after the goal has gone, so the camera's movement within that last frame is allowed and
    // any later movement is not.
    const Vector3 cameraThen = CameraView()->position();
    Run(3);
    EXPECT_TRUE(Near(CameraView()->position(), cameraThen, 1e-4f)) << "the glide ended with it";
    EXPECT_EQ(animator->runtimeAnimatorController.get(), nullptr) << "no dance handed out";
    EXPECT_FALSE(cameraMove_->moving());
}

TEST_F(GoalEffectsTest, AnEffectWithoutItsPartsSaysWhatIsMissingAndDoesNotPlay) {
    test::LogCapture logs(LogLevel::Warning);
    GameObject* ride = EffectObject("MoveLine");
    ride->AddComponent<MoveEffect>();  // no path
    GameObject* lift = EffectObject("Bidet");
    lift->AddComponent<JointEffect>();  // no body to hold the character by
    GameObject* coins = EffectObject("CameraMove");
    coins->AddComponent<CoinEffect>();  // no coin template
    for (GameObject* go : {ride, lift, coins}) go->SetActive(true);
    Run(1);
    // Each message has to name the effect, the object it sits on and the missing part, so that a
    // broken template can be found from the log alone.
    EXPECT_TRUE(logs.Has(LogLevel::Error, {"MoveEffect", "MoveLine", "BezierPath"}));
    EXPECT_TRUE(logs.Has(LogLevel::Error, {"JointEffect", "Bidet", "Rigidbody"}));
    EXPECT_TRUE(logs.Has(LogLevel::Error, {"CoinEffect", "CameraMove", "coinObject"}));
    // The ride has to find its path before it takes hold of the hip; in the other order the
    // character would be left frozen with nothing to move it.
    EXPECT_FALSE(Hip()->isKinematic()) << "the ride did not take the character";
    EXPECT_EQ(coins->transform()->childCount(), 0);
}

}  // namespace
