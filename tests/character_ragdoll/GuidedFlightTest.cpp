// The guided flight: the hip carried along the exact ballistic arc under the physics gravity,
// step by step at the flight's time scale, with the path's velocity handed on, until the first
// contact with the world; after that the ragdoll is the physics engine's.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "tests/base/LogCapture.h"
#include "tests/character_ragdoll/CharacterFixture.h"

namespace ragdoll_test {
namespace {

/// Where the hip stands after the game's physics-step hooks and before the physics world steps:
/// the moment the guided flight has just placed it.
class HipProbe final : public RuntimeSystem {
public:
    explicit HipProbe(Tracking* t) : tracking(t) {}
    int order() const override { return 50; }  // the physics world steps at 100
    void OnPhysicsStep(float) override {
        Transform* t = tracking->target.get();
        hip.push_back(t ? t->position() : Vector3::zero);
        const Rigidbody* body = t ? t->GetComponent<Rigidbody>() : nullptr;
        hipVelocity.push_back(body ? body->velocity() : Vector3::zero);
        playing.push_back(tracking->play);
    }
    Tracking* tracking;
    std::vector<Vector3> hip;
    std::vector<Vector3> hipVelocity;
    std::vector<bool> playing;
};

/// The ballistic point at path time `t` seconds.
Vector3 Arc(Vector3 p0, Vector3 v0, Vector3 g, float t) {
    return p0 + v0 * t + g * (0.5f * t * t);
}

TEST_F(CharacterTest, OneStepIsHeunsExactStepUnderThePhysicsGravity) {
    struct Case {
        Vector3 gravity, velocity;
        float flySpeed;
        Vector3 endVelocity;
        float rise;  ///< world units up after the step
    };
    const Case cases[] = {
        {{0, -9.8f, 0}, {0, 10, 0}, 1.25f, {0, 9.755f, 0}, 0.2469375f},
        {{0, -9.8f, 0}, {0, 10, 0}, 1.0f, {0, 9.804f, 0}, 0.19804f},
        {{0, -3.0f, 0}, {2, 4, 0}, 2.0f, {2, 3.88f, 0}, 0.1576f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flySpeed);
        Physics::SetGravity(c.gravity);
        GameObject* target = GameObject::Create("Target");
        auto* tracking = target->AddComponent<Tracking>();
        tracking->Initialize(target->transform());
        tracking->MoveStart({0, 1, 0}, c.velocity, c.flySpeed);
        EXPECT_EQ(target->transform()->position(), Vector3(0, 1, 0));  // placed at once
        Step();
        EXPECT_LT(Vector3::Distance(tracking->newVelocity, c.endVelocity), 1e-5f);
        EXPECT_NEAR(tracking->currentPosition.y - 1, c.rise, 1e-6f);
        EXPECT_EQ(tracking->currentVelocity, tracking->newVelocity);
        EXPECT_LT(Vector3::Distance(target->transform()->position(), tracking->currentPosition),
                  1e-6f);
        DestroyImmediate(target);
    }
}

/// A released character launched from high above the ground.
class Flight : public CharacterTest {
protected:
    void Launch(Vector3 start, Vector3 velocity, float flySpeed) {
        character = Spawn();
        ragdoll = Ragdoll(character);
        // Hanging where the launch starts, as on the bar the launch point is near the hip.
        Transform* root = character->transform();
        const Vector3 hip = Part(character, BodyPart::Hip)->transform()->position();
        root->SetPosition(root->position() + (start - hip));
        Step();
        tracking = character->GetComponent<Tracking>();
        ragdoll->Initialize();
        ragdoll->SetCallback([t = tracking] { t->MoveEnd(); });
        Release(character);
        probe = std::make_unique<HipProbe>(tracking);
        runtime_.AddSystem(probe.get());
        tracking->MoveStart(start, velocity, flySpeed, [r = ragdoll, this](Vector3 v) {
            r->SetRagdollSpeed(v);
            handed.push_back(v);
        });
    }
    ~Flight() override {
        if (probe) runtime_.RemoveSystem(probe.get());
    }

    GameObject* character = nullptr;
    RagdollController* ragdoll = nullptr;
    Tracking* tracking = nullptr;
    std::unique_ptr<HipProbe> probe;
    std::vector<Vector3> handed;  ///< velocities the callback received
};

TEST_F(Flight, TheHipFollowsTheClosedFormArcAtAnyTimeScale) {
    const Vector3 g{0, -9.8f, 0};
    for (float flySpeed : {1.0f, 1.25f, 2.0f}) {
        SCOPED_TRACE(flySpeed);
        const Vector3 p0{0, 20, 0}, v0{3, 9, 5};
        Launch(p0, v0, flySpeed);
        Step(60);
        ASSERT_EQ(probe->hip.size(), 60u);
        for (int n : {1, 2, 10, 30, 60}) {
            SCOPED_TRACE(n);
            const float t = static_cast<float>(n) * kStep * flySpeed;
            const size_t i = static_cast<size_t>(n - 1);
            EXPECT_TRUE(probe->playing[i]);
            EXPECT_LT(Vector3::Distance(probe->hip[i], Arc(p0, v0, g, t)), 2e-3f);
            EXPECT_LT(Vector3::Distance(handed[i], v0 + g * t), 1e-4f);
            // ... and the hip goes into the physics step at the path velocity.
            EXPECT_LT(Vector3::Distance(probe->hipVelocity[i], handed[i]), 1e-4f);
        }
        runtime_.RemoveSystem(probe.get());
        probe.reset();
        handed.clear();
        DestroyImmediate(character);
    }
}

TEST_F(Flight, TheFirstContactWithTheWorldHandsTheRagdollToThePhysics) {
    struct Case {
        const char* name;
        const char* floorTag;
        bool emptied;  ///< the stage emptied the watches (a goal) before the landing
        bool ends;
    };
    const Case cases[] = {
        {"floor", "Untagged", false, true},
        {"goal floor", "Finish", false, true},
        {"wall", "Wall", false, false},
        {"floor after a goal", "Untagged", true, false},
    };
    const Vector3 g{0, -9.8f, 0}, p0{0, 3, 0}, v0{0, 4, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch(p0, v0, 1.25f);
        GameObject* floor = Block("Floor", {0, -0.5f, 0}, {40, 1, 40}, c.floorTag);
        if (c.emptied) ragdoll->SetCallback({});
        Step(120);
        // The hip rides the arc until the first contact, at the latest.
        size_t steps = 0;
        while (steps < probe->playing.size() && probe->playing[steps]) ++steps;
        EXPECT_EQ(tracking->play, !c.ends);
        if (c.ends) {
            EXPECT_GT(steps, 20u);  // the feet reach the ground well into the fall
            EXPECT_LT(steps, 120u);
        } else {
            EXPECT_EQ(steps, 120u);
        }
        for (size_t i = 0; i < steps; ++i) {
            const float t = static_cast<float>(i + 1) * kStep * 1.25f;
            ASSERT_LT(Vector3::Distance(probe->hip[i], Arc(p0, v0, g, t)), 2e-3f) << i;
        }
        if (c.ends) {
            // Left alone: no more path steps or velocities, and the body lies on the ground
            // instead of following the arc down through it.
            EXPECT_EQ(handed.size(), steps);
            const Vector3 hip = Part(character, BodyPart::Hip)->transform()->position();
            EXPECT_GT(hip.y, 0.0f);
            EXPECT_LT(hip.y, 1.5f);
        }
        runtime_.RemoveSystem(probe.get());
        probe.reset();
        handed.clear();
        DestroyImmediate(character);
        DestroyImmediate(floor);
    }
}

TEST_F(Flight, ARestartWithoutACallbackKeepsTheOneOfTheLaunch) {
    Launch({0, 20, 0}, {0, 5, 2}, 1.25f);
    Step(5);
    // A trampoline's bounce: a new arc, no callback given.
    tracking->MoveStart({1, 18, 0}, {0, 12, 0}, 1.25f);
    EXPECT_TRUE(tracking->play);
    EXPECT_LT(
        Vector3::Distance(Part(character, BodyPart::Hip)->transform()->position(), {1, 18, 0}),
        1e-4f);
    Step();
    ASSERT_EQ(handed.size(), 6u);
    EXPECT_LT(Vector3::Distance(handed.back(), Vector3{0, 12, 0} + Vector3{0, -9.8f, 0} * 0.025f),
              1e-4f);
}

TEST_F(CharacterTest, AFlightWithoutAFiniteStartOrATargetNeverMovesAnything) {
    test::LogCapture log(LogLevel::Error);
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({1, 2, 3});
    auto* tracking = target->AddComponent<Tracking>();
    tracking->Initialize(target->transform());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    int calls = 0;
    tracking->velocityCallback = [&calls](Vector3) { ++calls; };
    tracking->MoveStart({0, nan, 0}, {0, 1, 0}, 1.25f);
    tracking->MoveStart({0, 0, 0}, {inf, 1, 0}, 1.25f);
    tracking->MoveStart({0, 0, 0}, {0, 1, 0}, nan);
    EXPECT_FALSE(tracking->play);
    EXPECT_EQ(log.Count(LogLevel::Error), 3) << log.AllText();
    EXPECT_TRUE(log.Has(LogLevel::Error, {"Tracking", "Target"}));
    Step(3);
    EXPECT_EQ(target->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(calls, 0);

    // The target gone mid-flight: the flight ends there.
    GameObject* hip = GameObject::Create("Hip");
    tracking->Initialize(hip->transform());
    tracking->MoveStart({0, 5, 0}, {0, 1, 0}, 1.25f);
    Step();
    EXPECT_EQ(calls, 1);
    DestroyImmediate(hip);
    Step(2);
    EXPECT_FALSE(tracking->play);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ragdoll_test
