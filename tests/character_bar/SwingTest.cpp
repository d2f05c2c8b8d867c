// The character on its bar: hanging still, the driven swing at constant speed, the release at the
// launch angle on the throw side, and the throw flown end to end: bar, swing, release, guided
// flight, first contact, free ragdoll.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "tests/base/LogCapture.h"
#include "tests/character_bar/BarFixture.h"

namespace bar_test {
namespace {

/// Degrees from `from` to `to` going forward round the circle, 0 up to 360.
float Advance(float from, float to) {
    float d = to - from;
    return d < 0 ? d + 360 : d;
}

/// Degrees a swing at `power` world units per second turns in one physics step, `radius` world
/// units from the bar's axis.
float StepAngle(float power, float radius = kRadius) {
    return power * kStep / radius * Mathf::Rad2Deg;
}

TEST_F(BarTest, WithoutTheDriveTheCharacterHangsStillUnderTheBar) {
    HorizontalBar* bar = MakeBar({0, 10, 0});
    CharacterController* c = Hang(bar);
    ASSERT_NE(c, nullptr);
    Step(100);
    EXPECT_LT(Vector3::Distance(c->transform()->position(), {0, 10 - kRadius, 0}), 1e-3f);
    EXPECT_LT(c->rigidbody->velocity().magnitude(), 1e-3f);
}

TEST_F(BarTest, TheDrivenSwingTurnsAtPowerOverRadiusEveryStepAllTheWayRound) {
    for (float power : {15.0f, 6.0f}) {
        SCOPED_TRACE(power);
        HorizontalBar* bar = MakeBar({0, 10, 0});
        CharacterController* c = Hang(bar);
        ASSERT_NE(c, nullptr);
        c->power = power;
        c->FullSpeed = true;
        Step(10);  // the hinge takes up its stretch under the driven speed
        // Within a step gravity pulls along the circle before the next step's drive sets the
        // speed again: it shifts that step's turn by at most g × dt / power of it.
        const float withinStep = 9.8f * kStep / power + 0.01f;
        float previous = AngleOf(c), turned = 0, radii = 0;
        int steps = 0;
        while (turned < 720 && steps < 1000) {  // two full turns, over the top and down again
            Step();
            ++steps;
            const float angle = AngleOf(c);
            // The root stays on its circle about the bar's axis (the hinge gives a little)...
            const float radius = Vector3::Distance(c->transform()->position(), c->originPosition);
            ASSERT_NEAR(radius, kRadius, 0.03f * kRadius) << "step " << steps;
            // ... and covers about `power` world units of it in every second.
            const float advance = Advance(previous, angle);
            ASSERT_NEAR(advance, StepAngle(power, radius), withinStep * StepAngle(power, radius))
                << "step " << steps << " at " << previous << " degrees";
            turned += advance;
            radii += radius;
            previous = angle;
        }
        // Gravity's pulls cancel round the circle: two turns take 2 × 2π r / power seconds.
        const float expected = 720 / StepAngle(power, radii / static_cast<float>(steps));
        EXPECT_NEAR(static_cast<float>(steps), expected, 0.015f * expected);
        DestroyImmediate(bar->gameObject());
    }
}

/// A character swinging at full speed on a bar of its own, with the aim of a throw forward.
class Release : public BarTest {
protected:
    void Begin() {
        bar = MakeBar({0, 10, 0});
        c = Hang(bar);
        ASSERT_NE(c, nullptr);
        launchPosition = LaunchPointOf(bar);
        perfectSpeed = {0, 6, 5};
        c->FullSpeed = true;
        Step(3);
    }
    void SwingTo(float angle) {
        while (AngleOf(c) < angle) Step();
    }
    HorizontalBar* bar = nullptr;
    CharacterController* c = nullptr;
    int callbacks = 0;
};

TEST_F(Release, WaitsForTheLaunchAngleOnTheThrowSideEvenWhenAskedJustPastIt) {
    struct Case {
        float askAt;        ///< degrees
        float turnsBefore;  ///< degrees the swing turns at least before the release
    };
    const Case cases[] = {
        {30, 15 - StepAngle(15)},   // on the way up: at 45
        {60, 345 - StepAngle(15)},  // just past: through 360 and 0, then at 45
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.askAt);
        Begin();
        SwingTo(k.askAt);
        c->FlyStart([this] { ++callbacks; });
        float turned = 0, previous = AngleOf(c);
        for (int frames = 0; !c->Fly && frames < 400; ++frames) {
            Step();
            // The root stops where the release found it: its body goes with the release.
            turned += Advance(previous, AngleOf(c));
            previous = AngleOf(c);
        }
        ASSERT_TRUE(c->Fly);
        EXPECT_EQ(callbacks, 1);
        EXPECT_GE(turned, k.turnsBefore);
        // Released on the first frame at or past 45, on the rising throw side.
        EXPECT_GE(previous, 45.0f);
        EXPECT_LT(previous, 45.0f + StepAngle(15) * 1.05f);
        callbacks = 0;
        DestroyImmediate(bar->gameObject());
    }
}

TEST_F(Release, ExactlyAtTheLaunchAngleLaunchesAtOnce) {
    Begin();
    SwingTo(20);
    shootAngle = AngleOf(c);
    c->FlyStart([this] { ++callbacks; });
    EXPECT_TRUE(c->Fly);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(Release, CutsTheCharacterLooseIntoTheGuidedFlightOfTheAim) {
    Begin();
    SwingTo(30);
    c->FlyStart([this] { ++callbacks; });
    while (!c->Fly) Step();
    // The frame of the release: no root body, no hinge, every part free, the arms in the flying
    // pose, the hip at the launch point.
    EXPECT_EQ(c->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(c->GetComponent<HingeJoint>(), nullptr);
    EXPECT_EQ(callbacks, 1);
    for (const Ref<Rigidbody>& part : c->RagdollController()->ragdollRigidbodys)
        EXPECT_FALSE(part->isKinematic()) << part->gameObject()->name();
    const GrabController* grab = c->grabController.get();
    ASSERT_NE(grab, nullptr);
    const Transform* leftShoulder =
        c->RagdollController()->GetRagdollRigidbody(BodyPart::LeftArm)->transform()->parent();
    EXPECT_LT(Vector3::Distance(leftShoulder->localEulerAngles(), grab->leftShoulderArams[1]),
              1e-3f);
    EXPECT_LT(Vector3::Distance(Hip(c)->transform()->position(), launchPosition), 1e-4f);
    EXPECT_TRUE(c->Tracking()->play);
    EXPECT_FLOAT_EQ(c->Tracking()->flySpeed, CharacterController::RELEASE_FLY_SPEED);

    // From the next step on the hip flies the aim's arc and carries its velocity.
    probe.character = c;
    const Vector3 g{0, -9.8f, 0};
    Step(20);
    ASSERT_EQ(probe.position.size(), 20u);
    for (size_t i = 0; i < 20; ++i) {
        const float t = static_cast<float>(i + 1) * kStep * CharacterController::RELEASE_FLY_SPEED;
        EXPECT_LT(Vector3::Distance(probe.position[i], Arc(launchPosition, perfectSpeed, g, t)),
                  2e-3f)
            << i;
        EXPECT_LT(Vector3::Distance(probe.velocity[i], perfectSpeed + g * t), 1e-3f) << i;
    }
    EXPECT_EQ(callbacks, 1);
}

TEST_F(Release, ASecondRequestReplacesTheFirstAndAFlyingCharacterIgnoresOne) {
    Begin();
    SwingTo(30);
    int first = 0;
    c->FlyStart([&first] { ++first; });
    c->FlyStart([this] { ++callbacks; });
    while (!c->Fly) Step();
    Step(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(callbacks, 1);
    c->FlyStart([this] { ++callbacks; });
    Step(30);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(Release, EndsWithTheCharacterWhenItGoesBeforeTheLaunchAngle) {
    Begin();
    SwingTo(60);  // a long wait: almost a whole turn
    c->FlyStart([this] { ++callbacks; });
    Step(10);
    Destroy(c->gameObject());
    Step(100);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(bar->OnCharacter());
}

TEST_F(Release, WithoutAnAimNothingIsReleased) {
    Begin();
    TrajectoryHooks::Current().PerfectSpeed = {};
    SwingTo(30);
    test::LogCapture log(LogLevel::Error);
    c->FlyStart([this] { ++callbacks; });
    Step(100);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.AllText();
    EXPECT_TRUE(log.Has(LogLevel::Error, {"CharacterController", "Character_Basic"}));
    EXPECT_FALSE(c->Fly);
    EXPECT_EQ(callbacks, 0);
    EXPECT_NE(c->GetComponent<HingeJoint>(), nullptr);
}

TEST_F(Release, TrampolinesRestartTheFlightAndTrainsPushTheHip) {
    Begin();
    SwingTo(30);
    c->FlyStart([] {});
    while (!c->Fly) Step();
    Step(5);
    // A trampoline: a new arc from its top, driven on by the launch's velocity callback.
    probe.character = c;
    const Vector3 g{0, -9.8f, 0}, from{0, 12, 3}, up{0, 11, 1};
    c->ChangeParabola(from, up, 1.5f);
    EXPECT_LT(Vector3::Distance(Hip(c)->transform()->position(), from), 1e-4f);
    EXPECT_FLOAT_EQ(c->Tracking()->flySpeed, 1.5f);
    Step(3);
    ASSERT_EQ(probe.velocity.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const float t = static_cast<float>(i + 1) * kStep * 1.5f;
        EXPECT_LT(Vector3::Distance(probe.position[i], Arc(from, up, g, t)), 2e-3f) << i;
        EXPECT_LT(Vector3::Distance(probe.velocity[i], up + g * t), 1e-3f) << i;
    }
    // A train: six times its push on the hip, at once.
    c->AddForce({1, 0, 0});
    EXPECT_EQ(Hip(c)->velocity(), Vector3(6, 0, 0));
    EXPECT_EQ(c->GetRagdollVelocity(), Vector3(6, 0, 0));
}

TEST_F(BarTest, AThrowWithAFixedLaunchVelocityFliesFromTheBarToTheGroundAndTumbles) {
    HorizontalBar* bar = MakeBar({0, 6, 0});
    CharacterController* c = Hang(bar);
    ASSERT_NE(c, nullptr);
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    // The aim: 6 units forward, 3 above the chord.
    launchPosition = LaunchPointOf(bar);
    const Vector3 highest = launchPosition + Vector3{0, 3, 3};
    const Vector3 landing = launchPosition + Vector3{0, 0, 6};
    perfectSpeed = Function::CalculatePerfectSpeed(launchPosition, highest, landing);
    ASSERT_GT(perfectSpeed.magnitude(), 0.0f);

    Step(30);  // the lobby: hanging still
    c->FullSpeed = true;
    int launched = 0;
    c->FlyStart([&launched] { ++launched; });
    for (int frames = 0; !c->Fly && frames < 200; ++frames) Step();
    ASSERT_TRUE(c->Fly);
    ASSERT_EQ(launched, 1);

    // The hip rides the arc through the aimed top until a body part meets the ground.
    probe.character = c;
    const Vector3 g{0, -9.8f, 0};
    for (int frames = 0; c->Tracking()->play && frames < 300; ++frames) Step();
    EXPECT_FALSE(c->Tracking()->play);
    // Every guided step on the arc, up to the one whose contact ended the flight.
    const size_t guided = probe.position.size();
    ASSERT_GT(guided, 10u);
    bool passedTop = false;
    for (size_t i = 0; i < guided; ++i) {
        const float t = static_cast<float>(i + 1) * kStep * CharacterController::RELEASE_FLY_SPEED;
        ASSERT_LT(Vector3::Distance(probe.position[i], Arc(launchPosition, perfectSpeed, g, t)),
                  2e-3f)
            << i;
        if (std::fabs(probe.position[i].z - highest.z) < 0.15f) {
            EXPECT_NEAR(probe.position[i].y, highest.y, 0.05f) << i;
            passedTop = true;
        }
    }
    EXPECT_TRUE(passedTop);

    // Then the physics alone: the ragdoll comes down on the ground instead of following the arc.
    Step(150);
    const float hipHeight = Hip(c)->transform()->position().y;
    EXPECT_GT(hipHeight, 0.0f);
    EXPECT_LT(hipHeight, 1.0f);
    EXPECT_GT(Hip(c)->transform()->position().z, highest.z);
    for (const Ref<Rigidbody>& part : c->RagdollController()->ragdollRigidbodys)
        EXPECT_FALSE(part->isKinematic());
    EXPECT_EQ(launched, 1);
    DestroyImmediate(ground);
}

}  // namespace
}  // namespace bar_test
