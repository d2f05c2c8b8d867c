// Clips, the simple animation player, animator state machines and bezier path followers.

#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BezierPath.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace anim_test {

/// Counts the animation events it receives.
class EventCounter : public Component {
    RAGSWING_COMPONENT(EventCounter, Component)
public:
    int steps = 0;
    int lastArg = 0;
    void Step(int n) {
        ++steps;
        lastArg = n;
    }
    // The name given here is what a clip's event puts in "function"; its "arg" arrives as `n`.
    static void Reflect(TypeBuilder<EventCounter>& t) { t.Method("Step", &EventCounter::Step); }
};

RAGSWING_REGISTER_COMPONENT(EventCounter)
}  // namespace anim_test
using anim_test::EventCounter;
namespace {

// A failed parse is reported but does not end the test, and null is returned. The caller has to
// keep the result alive, since components and states are given only the raw pointer.
std::unique_ptr<AnimationClip> Clip(const char* json) {
    auto c = ParseAnimationClip(json, "test.anim.json");
    EXPECT_NE(c, nullptr) << json;
    return c;
}

TEST(AnimationClip, MovesTheHierarchyAndFiresEventsOncePerPass) {
    Runtime runtime;
    // The tangents equal the slopes between the keys, so both curves are straight lines: at 0.25 s
    // the arm is at 2 * 0.25 = 0.5 and the body at 90 * 0.25 = 22.5 degrees.
    auto clip = Clip(R"({"length": 1, "loop": true,
        "curves": [{"path": "Arm", "property": "localPosition.y", "keys": [[0, 0, 2, 2], [1, 2, 2, 2]]},
                   {"path": "", "property": "localEulerAngles.z", "keys": [[0, 0, 90, 90], [1, 90, 90, 90]]}],
        "events": [{"time": 0.5, "function": "Step", "arg": 4}]})");
    GameObject* go = GameObject::Create("Body");
    GameObject* arm = GameObject::Create("Arm");
    // The curve path "Arm" is looked up by child name below the animated object, while the empty
    // path means the object itself.
    arm->transform()->SetParent(go->transform(), false);
    auto* counter = go->AddComponent<EventCounter>();
    auto* anim = go->AddComponent<Animation>();
    anim->clip = clip.get();
    anim->Play();
    anim->Advance(0.25f);
    EXPECT_NEAR(arm->transform()->localPosition().y, 0.5f, 1e-4f);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 22.5f, 1e-3f);
    EXPECT_EQ(counter->steps, 0);
    // Goes from 0.25 to 0.75 and so crosses the event at 0.5.
    anim->Advance(0.5f);
    EXPECT_EQ(counter->steps, 1);
    EXPECT_EQ(counter->lastArg, 4);
    anim->Advance(0.5f);  // wraps to 0.25 of the next pass: no event
    EXPECT_EQ(counter->steps, 1);
    EXPECT_NEAR(arm->transform()->localPosition().y, 0.5f, 1e-4f);
    // From 0.25 to 0.55 in the second pass, which crosses the event again.
    anim->Advance(0.3f);
    EXPECT_EQ(counter->steps, 2);
    EXPECT_TRUE(anim->isPlaying());
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
}

// The strings cover, in order, a negative length, an unknown property, a key with a time but no
// value, an event without a function and a loop flag that is not a boolean. Each must yield null.
TEST(AnimationClip, BrokenFilesNameTheField) {
    for (const char* bad :
         {R"({"length": -1})",
          R"({"curves": [{"path": "A", "property": "colour.r", "keys": [[0, 1]]}]})",
          R"({"curves": [{"property": "localPosition.x", "keys": [[0]]}]})",
          R"({"events": [{"time": 1}]})", R"({"loop": "yes"})"})
        EXPECT_EQ(ParseAnimationClip(bad, "bad.anim.json"), nullptr) << bad;
}

TEST(Animation, OneShotClipStopsAtItsEnd) {
    Runtime runtime;
    auto clip = Clip(
        R"({"length": 0.5, "curves": [{"property": "localScale.x", "keys": [[0, 1, 0, 0], [0.5, 3, 0, 0]]}]})");
    GameObject* go = GameObject::Create("Coin");
    auto* anim = go->AddComponent<Animation>();
    anim->clip = clip.get();
    anim->Play();
    // Far past the 0.5 s length in a single step: the pose must be that of the last key, not one
    // extrapolated beyond it.
    anim->Advance(2);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(go->transform()->localScale().x, 3, 1e-5f) << "holds the last pose";
}

// Shared state machine of three states. Members are built in declaration order, so the runtime
// exists before `go` is created. The clips and the controller are owned here and handed on as raw
// pointers.
struct AnimatorFixture : testing::Test {
    Runtime runtime;
    // Idle holds x at 0 and jump holds it at 10, so the object's x shows directly how far a
    // cross-fade has come.
    std::unique_ptr<AnimationClip> idle = Clip(
        R"({"length": 1, "loop": true, "curves": [{"property": "localPosition.x", "keys": [[0, 0, 0, 0], [1, 0, 0, 0]]}]})");
    std::unique_ptr<AnimationClip> jump = Clip(
        R"({"length": 0.5, "curves": [{"property": "localPosition.x", "keys": [[0, 10, 0, 0], [0.5, 10, 0, 0]]}]})");
    std::unique_ptr<AnimatorController> controller;
    GameObject* go = GameObject::Create("Dancer");
    Animator* animator = nullptr;

    void SetUp() override {
        controller = std::make_unique<AnimatorController>();
        // Transitions refer to parameters and states by their index in these lists, so reordering
        // either list changes what the transitions below mean.
        controller->parameters = {{"Jump", AnimatorParameterType::Trigger, 0},
                                  {"Happy", AnimatorParameterType::Bool, 0},
                                  {"Speed", AnimatorParameterType::Float, 0}};
        controller->states = {{"Idle", idle.get(), 1, true},
                              {"Jump", jump.get(), 1, false},
                              {"Dance", idle.get(), 1, true}};
        // Idle to Jump on the trigger, without an exit time, fading over 0.2.
        AnimatorController::Transition toJump{0, 1, {{0, ConditionMode::If, 0}}, false, 1, 0.2f};
        // No conditions: reaching the end of the jump clip is enough, and the change is immediate.
        AnimatorController::Transition back{1, 0, {}, true, 1, 0};
        // A source of -1 stands for any state.
        AnimatorController::Transition anyDance{
            -1, 2, {{1, ConditionMode::If, 0}, {2, ConditionMode::Greater, 0.5f}}, false, 1, 0};
        controller->transitions = {toJump, back, anyDance};
        animator = go->AddComponent<Animator>();
        animator->SetController(controller.get());
    }
    void Run(float seconds) {
        // Steps of 0.05 s, as frames would come. The small slack keeps rounding in the summed `t`
        // from adding a step: Run(0.1f) makes two.
        for (float t = 0; t < seconds - 1e-5f; t += 0.05f) animator->Advance(0.05f);
    }
};

TEST_F(AnimatorFixture, TriggerCrossFadesAndClipEndReturns) {
    EXPECT_EQ(animator->currentStateName(), "Idle");
    Run(0.3f);
    EXPECT_EQ(animator->currentStateName(), "Idle") << "nothing fires without its trigger";
    animator->SetTrigger("Jump");
    Run(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Jump");
    EXPECT_TRUE(animator->isInTransition());
    // Halfway through the fade x must lie clearly between 0 and 10; a hard switch would give one
    // of those two values.
    float mid = go->transform()->localPosition().x;
    EXPECT_GT(mid, 0.5f);
    EXPECT_LT(mid, 9.5f) << "cross-fading between the poses";
    Run(0.15f);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_NEAR(go->transform()->localPosition().x, 10, 1e-4f);
    Run(0.5f);  // the one-shot jump ends: exit time 1 takes it back at once
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_NEAR(go->transform()->localPosition().x, 0, 1e-4f);
    // A trigger still set would send Idle to Jump again during this run.
    Run(0.5f);
    EXPECT_EQ(animator->currentStateName(), "Idle") << "the trigger was used up";
}

// The transition to Dance asks for Happy and for Speed above 0.5. Happy alone changes nothing;
// adding 0.8 completes the pair.
TEST_F(AnimatorFixture, AnyStateTransitionNeedsAllItsConditions) {
    animator->SetBool("Happy", true);
    Run(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->SetFloat("Speed", 0.8f);
    Run(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Dance");
    // Both conditions still hold during this whole second.
    Run(1.0f);
    EXPECT_EQ(animator->currentStateName(), "Dance") << "any-state never re-enters its own target";
}

TEST_F(AnimatorFixture, SwappingTheControllerRestartsInItsDefaultState) {
    animator->SetTrigger("Jump");
    Run(0.5f);
    auto dance = std::make_unique<AnimatorController>();
    dance->states = {{"Spin", idle.get(), 1, true}};
    animator->SetController(dance.get());
    EXPECT_EQ(animator->currentStateName(), "Spin");
    animator->SetTrigger("Jump");  // unknown in this controller: ignored
    Run(0.2f);
    EXPECT_EQ(animator->currentStateName(), "Spin");
    // Besides checking the empty state name, this detaches the animator from `dance`, which is
    // destroyed at the end of this body, before the fixture's members.
    animator->SetController(nullptr);
    Run(0.2f);
    EXPECT_EQ(animator->currentStateName(), "");
}

TEST_F(AnimatorFixture, LoopingStateExitTimeIsMetInEveryPass) {
    // Dance leaves for Idle at 0.5 of any pass once Happy is cleared.
    controller->transitions.push_back({2, 0, {{1, ConditionMode::IfNot, 0}}, true, 0.5f, 0});
    animator->SetBool("Happy", true);
    animator->SetFloat("Speed", 1);
    Run(0.1f);
    // Fatal, because the times below are counted from the entry into Dance.
    ASSERT_EQ(animator->currentStateName(), "Dance");
    // Losing a condition that led into Dance does not end it; only a transition out of it can.
    animator->SetFloat("Speed", 0);
    Run(2.2f);  // passes 0.5 twice while Happy holds it
    EXPECT_EQ(animator->currentStateName(), "Dance");
    animator->SetBool("Happy", false);
    Run(0.15f);  // 2.25 .. 2.4 s in the state: not at 0.5 of a pass yet
    EXPECT_EQ(animator->currentStateName(), "Dance");
    // Runs from about 2.4 to 3.4 s in the state, past the exit point at 2.5.
    Run(1.0f);
    EXPECT_EQ(animator->currentStateName(), "Idle") << "left at the next pass's exit time";
}

// The rejected files have, in order, no states, an unknown default state, an unknown target, an
// unknown condition parameter, a transition with neither condition nor exit time, and an unknown
// parameter type.
TEST(AnimatorControllerFile, RejectsUnknownStatesAndParameters) {
    for (
        const char* bad :
        {R"({"states": []})", R"({"states": [{"name": "A"}], "defaultState": "B"})",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "X"}]}]})",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         R"({"parameters": [{"name": "X", "type": "Colour"}], "states": [{"name": "A"}]})"})
        EXPECT_EQ(ParseAnimatorController(bad, "bad.controller.json"), nullptr) << bad;
    auto ok = ParseAnimatorController(
        R"({"parameters": [{"name": "Go", "type": "Trigger"}], "defaultState": "B", "states": [{"name": "A"}, {"name": "B"}],
            "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "Go", "mode": "If"}]}]})",
        "ok.controller.json");
    ASSERT_NE(ok, nullptr);
    // Names are resolved to indices on loading: "B" is the second state, hence 1, and "Any"
    // becomes -1.
    EXPECT_EQ(ok->defaultState, 1);
    EXPECT_EQ(ok->transitions[0].from, -1);
}

TEST(PathFollower, MovesAtItsSpeedAlongThePathAndLoops) {
    Runtime runtime;
    GameObject* pathObject = GameObject::Create("Path");
    // The offset in y shows that path points are taken relative to their object.
    pathObject->transform()->SetPosition({0, 5, 0});
    auto* path = pathObject->AddComponent<BezierPath>();
    // A straight segment 10 long (handles on the line, evenly spaced, so speed is even too).
    path->points = {{0, 0, 0}, {10.0f / 3, 0, 0}, {20.0f / 3, 0, 0}, {10, 0, 0}};
    EXPECT_NEAR(path->length(), 10, 1e-3f);
    GameObject* rider = GameObject::Create("Hip");
    auto* f = rider->AddComponent<PathFollower>();  // added at run time, as the goal effect does
    f->path = path;
    f->speed = 2;
    struct Step {
        float dt;
        float speed;
        float expectedX;
    };
    // The distance adds up over the steps: 2, 5, 9, then 11, which wraps to 1. The negative speed
    // runs back to 0 and then to -0.5, which wraps to 9.5.
    const Step steps[] = {{1, 2, 2},    {1.5f, 2, 5}, {1, 4, 9},
                          {0.5f, 4, 1}, {1, -1, 0},   {0.5f, -1, 9.5f}};
    for (const Step& s : steps) {
        f->SetSpeed(s.speed);
        f->Advance(s.dt);
        EXPECT_NEAR(rider->transform()->position().x, s.expectedX, 2e-3f);
        EXPECT_NEAR(rider->transform()->position().y, 5, 1e-4f) << "path in its object's space";
    }
    // From 9.5 the next step reaches 109.5. Looping would land on 9.5 again, so ending at 10 shows
    // the stop at the path's end.
    f->endAction = PathEndAction::Stop;
    f->SetSpeed(100);
    f->Advance(1);
    EXPECT_NEAR(rider->transform()->position().x, 10, 1e-3f);
}

TEST(BezierPath, CurvedClosedPathHasTheRightShape) {
    Runtime runtime;
    auto* path = GameObject::Create("Loop")->AddComponent<BezierPath>();
    // A circle of radius 1 from four quarter arcs (handle length 0.5523).
    const float k = 0.5523f;
    path->points = {{1, 0, 0},  {1, 0, k},   {k, 0, 1},   {0, 0, 1},  {-k, 0, 1}, {-1, 0, k},
                    {-1, 0, 0}, {-1, 0, -k}, {-k, 0, -1}, {0, 0, -1}, {k, 0, -1}, {1, 0, -k}};
    path->closed = true;
    // Each segment takes an anchor and two handles, and the closed path reuses the first point as
    // the last anchor: 12 / 3 = 4.
    EXPECT_EQ(path->segmentCount(), 4);
    EXPECT_NEAR(path->length(), 2 * 3.14159265f, 0.01f);
    // A quarter arc is about 1.571 long, so these distances touch all four segments: 0 and 1 the
    // first, then one in each of the others.
    for (float d : {0.0f, 1.0f, 2.5f, 4.0f, 6.0f}) {
        Vector3 p = path->PointAtDistance(d);
        EXPECT_NEAR(p.magnitude(), 1, 0.003f) << "on the circle at " << d;
    }
    // Half the circumference is two arcs along, at the anchor opposite the start.
    EXPECT_NEAR((path->PointAtDistance(3.14159265f) - Vector3(-1, 0, 0)).magnitude(), 0, 0.01f);
}

}  // namespace
