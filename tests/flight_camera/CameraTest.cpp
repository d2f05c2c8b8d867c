// The main camera's two motions as the stage and the goal effects use them: the glide to a view
// with its arrival action (once, on time, never after it was stopped or its owner went), the
// follow of a flying body (smooth, converging, stoppable, safe when the body is destroyed) and
// the follow offsets of the bars' view types.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/flight/CameraFollow.h"
#include "game/flight/CameraMove.h"
#include "game/flight/CameraViewManager.h"
#include "tests/base/LogCapture.h"
#include "tests/math/MathTestUtil.h"

using namespace engine;

namespace {

// Drives one camera object through Runtime ticks and compares its position, rotation and follow
// offset with values worked out beforehand. The fixture puts the glide and the follow on the same
// camera and gives the view manager a bar centre, whose facing turns a view type into an offset. A
// glide starts with a target, a duration and an arrival action and ends by itself, while a follow
// goes on until it is ended or its target is gone. Glides are ticked at 60 frames a second; checks
// of single follow steps tick by the fixed time step instead.
constexpr float kTol = 1e-3f;
// Sixty of these ticks make up one second, so frame counts in the glide tests convert directly to
// glide time.
constexpr float kFrame = 1 / 60.0f;

/// A main camera carrying both motions, a bar centre facing +z and the view manager set to it.
class CameraTest : public testing::Test {
protected:
    // The tag and the Camera are in place before the two motions are added. Nothing here assigns
    // their cameraTransform, yet BothMotionsStartIdleOnTheMainCamera expects both to hold this
    // camera.
    CameraTest() {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->AddComponent<Camera>();
        camera_ = go->transform();
        camera_->SetPositionAndRotation(kStart, Quaternion::Euler(8, 0, 0));
        move_ = go->AddComponent<CameraMove>();
        move_->animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
        follow_ = go->AddComponent<CameraFollow>();
        views_ = CameraViewManager::instance();
        // The x weight differs from the other two, so an offset built with its sideways and
        // backward parts swapped shows up in the table below.
        views_->flyCameraAngle = {2, 1, 1};
        views_->flyCameraDistance = 10;
        views_->SetCurrentHorizontalBar(Place("HorizontalBarCenter", {0, 5, 0}));
    }
    static Transform* Place(const char* name, Vector3 position, float yaw = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPositionAndRotation(position, Quaternion::Euler(0, yaw, 0));
        return go->transform();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt_.Tick(kFrame);
    }

    // Start and view differ on all three axes, so a glide that leaves one axis behind fails the
    // position checks.
    static constexpr Vector3 kStart{0, 3, -10};
    static constexpr Vector3 kView{5, 6, 2};
    static constexpr Vector3 kViewAngles{20, 90, 0};

    // As a member it is constructed before the constructor body runs, so the runtime exists by the
    // time the camera and the bar are created.
    Runtime rt_;
    Transform* camera_ = nullptr;
    CameraMove* move_ = nullptr;
    CameraFollow* follow_ = nullptr;
    CameraViewManager* views_ = nullptr;
};

// ---- View offsets
// --------------------------------------------------------------------------------

TEST_F(CameraTest, EachViewTypeGivesItsOffsetFromTheThrownFromBar) {
    // The weights (2, 1, 1) scaled to length 10 are 20/√6 = 8.165 and 10/√6 = 4.082. Forward takes
    // the larger part backwards and the smaller one sideways; HalfForward swaps them. Middle has
    // no backward part, so (2, 1, 0) scaled to 10 gives 8.944 and 4.472.
    const struct {
        const char* name;
        float barYaw;
        ViewType view;
        Vector3 offset;
    } cases[] = {
        {"Forward", 0, ViewType::Forward, {4.082f, 4.082f, -8.165f}},
        {"HalfForward", 0, ViewType::HalfForward, {8.165f, 4.082f, -4.082f}},
        {"Middle", 0, ViewType::Middle, {8.944f, 4.472f, 0}},
        {"HalfBackward", 0, ViewType::HalfBackward, {8.165f, 4.082f, 4.082f}},
        {"Backward", 0, ViewType::Backward, {4.082f, 4.082f, 8.165f}},
        {"outside the enum: the camera closes in", 0, static_cast<ViewType>(7), {0, 0, 0}},
        // Facing +x: back is -x, right is -z.
        {"Forward from a bar facing +x", 90, ViewType::Forward, {-8.165f, 4.082f, -4.082f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own centre, because the offset is measured along the axes of the bar
        // that was set last.
        views_->SetCurrentHorizontalBar(Place("HorizontalBarCenter", {0, 5, 0}, c.barYaw));
        EXPECT_TRUE(mathtest::Near(views_->GetFlyCameraDistance(c.view), c.offset, kTol));
    }
}

// The offset is checked after each change: a new view works it out again from the bar's axes,
// while a new target leaves it alone.
TEST_F(CameraTest, FollowViewsUseTheBarsOffsetsAndKeepThemWithoutANewBar) {
    Transform* hip = Place("Hip", {0, 8, 10});
    follow_->FollowStart(hip, ViewType::Forward);
    EXPECT_TRUE(mathtest::Near(follow_->distance, {4.082f, 4.082f, -8.165f}, kTol));
    // A trampoline changes the view mid-flight; a bar without a centre is refused, so the axes
    // stay those of the bar the flight started from.
    test::LogCapture log;
    views_->SetCurrentHorizontalBar(nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, {"without a centre"}));
    follow_->ChangeView(ViewType::Backward);
    EXPECT_TRUE(mathtest::Near(follow_->distance, {4.082f, 4.082f, 8.165f}, kTol));
    Transform* other = Place("Other", {1, 1, 1});
    follow_->ChangeTarget(other);
    EXPECT_EQ(follow_->target.get(), other);
    EXPECT_TRUE(mathtest::Near(follow_->distance, {4.082f, 4.082f, 8.165f}, kTol));
}

// ---- The glide
// -----------------------------------------------------------------------------------

TEST_F(CameraTest, AGlideFollowsItsCurveAndArrivesAfterOneSecondExactlyOnce) {
    const struct {
        const char* name;
        AnimationCurve curve;
        // From kStart to kView, 0.5 gives (2.5, 4.5, -4) and 0.8 gives (4, 5.4, -0.4). The second
        // curve has a key exactly at half time, so a glide that ignored its curve would be caught
        // there.
        float atHalf;  // the curve's value half way
    } cases[] = {
        {"linear", AnimationCurve::Linear(0, 0, 1, 1), 0.5f},
        {"fast start", AnimationCurve({{0, 0, 0, 0}, {0.5f, 0.8f, 0, 0}, {1, 1, 0, 0}}), 0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before leaves the camera at kView; without this reset the next glide would have
        // no way to go and the half-way point would be wrong.
        camera_->SetPositionAndRotation(kStart, Quaternion::Euler(8, 0, 0));
        move_->animationCurve = c.curve;
        std::vector<int> arrivals;  // frame numbers
        int frame = 0;
        // The action captures `frame` by reference and so records the loop's current number. An
        // arrival during the start call itself would be recorded as 0.
        move_->CameraMoveStart(kView, kViewAngles, 1.0f, [&] { arrivals.push_back(frame); });
        EXPECT_TRUE(move_->moving());
        for (frame = 1; frame <= 30; ++frame) Frames(1);
        EXPECT_TRUE(mathtest::Near(camera_->position(), Vector3::Lerp(kStart, kView, c.atHalf)));
        // The counter carries on from 31, so 59 ticks have run when the list is checked for being
        // empty.
        for (; frame <= 59; ++frame) Frames(1);
        EXPECT_TRUE(arrivals.empty()) << "before a whole second has passed";
        for (; frame <= 120; ++frame) Frames(1);
        EXPECT_EQ(arrivals, std::vector<int>{60}) << "on the frame that completes the second";
        EXPECT_FALSE(move_->moving());
        EXPECT_TRUE(mathtest::Near(camera_->position(), kView));
        EXPECT_TRUE(mathtest::SameRotation(camera_->rotation(), Quaternion::Euler(kViewAngles)));
    }
}

// Both endings come 30 frames into a 60-frame glide. The 90 frames that follow would be enough to
// finish it, so a count of 0 means it was really dropped.
TEST_F(CameraTest, AGlideEndedEarlyStopsWhereItIsAndNeverArrives) {
    GameObject* stage = GameObject::Create("Stage");
    Component* owner = stage->transform();
    const struct {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        {"MoveEnd", [&] { move_->MoveEnd(); }},
        {"the stage that asked for it is reloaded", [&] { DestroyImmediate(stage); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        camera_->SetPosition(kStart);
        int arrivals = 0;
        move_->CameraMoveStart(
            kView, kViewAngles, 1.0f, [&] { ++arrivals; }, owner);
        Frames(30);
        c.end();
        // One frame lets the glide notice that its owner is gone before the resting position is
        // taken.
        Frames(1);
        const Vector3 stopped = camera_->position();
        EXPECT_FALSE(move_->moving());
        Frames(90);
        EXPECT_EQ(arrivals, 0);
        EXPECT_TRUE(mathtest::Near(camera_->position(), stopped));
        // Rules out an early end that jumps the camera to the view instead of leaving it on the
        // way.
        EXPECT_FALSE(mathtest::Near(stopped, kView));
    }
}

TEST_F(CameraTest, ANewGlideReplacesTheRunningOneAndAnArrivalMayStartTheNext) {
    int first = 0, second = 0, third = 0;
    move_->CameraMoveStart(kView, kViewAngles, 1.0f, [&] { ++first; });
    Frames(30);
    // A goal effect takes over the camera, and from its shot glides on to a second one.
    move_->CameraMoveStart({0, 10, 0}, {90, 0, 0}, 0.5f, [&] {
        ++second;
        // The next glide is started from inside the arrival action of the one just ended, so
        // finishing a glide must not wipe out what its action has set up. Both half-second glides
        // fit into the 120 frames.
        move_->CameraMoveStart({0, 20, 0}, {90, 0, 0}, 0.5f, [&] { ++third; });
    });
    Frames(120);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 1);
    EXPECT_TRUE(mathtest::Near(camera_->position(), {0, 20, 0}));
}

// ---- The follow
// ----------------------------------------------------------------------------------

TEST_F(CameraTest, BothMotionsStartIdleOnTheMainCamera) {
    EXPECT_FALSE(move_->moving());
    EXPECT_FALSE(follow_->following());
    EXPECT_EQ(move_->cameraTransform.get(), camera_);
    EXPECT_EQ(follow_->cameraTransform.get(), camera_);
    Frames(10);
    EXPECT_TRUE(mathtest::Near(camera_->position(), kStart));
}

TEST_F(CameraTest, TheFollowClosesInOnItsOffsetWithoutOvershootAndLooksAtTheTarget) {
    Transform* hip = Place("Hip", {0, 10, 20});
    const Vector3 offset{0, 2, -6}, goal = hip->position() + offset;
    follow_->FollowStart(hip, offset);
    // The camera starts about 25.6 units from its goal at (0, 12, 14).
    float gap = Vector3::Distance(camera_->position(), goal);
    for (int step = 0; step < 250; ++step) {  // 5 s of physics steps
        rt_.Tick(Time::fixedDeltaTime());
        const float now = Vector3::Distance(camera_->position(), goal);
        // The gap may not grow from one step to the next, beyond a small allowance for rounding;
        // swinging past the goal and away again would break this.
        ASSERT_LE(now, gap + 1e-5f) << "step " << step;
        gap = now;
    }
    EXPECT_LT(gap, 1e-3f);
    EXPECT_LT(follow_->velocity.magnitude(), 1e-2f);
    EXPECT_LT(mathtest::AngleBetween(camera_->forward(), hip->position() - camera_->position()),
              0.5);
}

TEST_F(CameraTest, FollowEndHoldsTheCameraAndKeepsTheSmoothingForTheNextFollow) {
    Transform* hip = Place("Hip", {0, 10, 20});
    follow_->FollowStart(hip, Vector3{0, 2, -6});
    Frames(20);
    follow_->FollowEnd();
    const Vector3 held = camera_->position(), velocity = follow_->velocity;
    ASSERT_GT(velocity.magnitude(), 0.1f) << "stopped while still moving";
    Frames(30);
    EXPECT_FALSE(follow_->following());
    EXPECT_EQ(follow_->target.get(), nullptr);
    EXPECT_TRUE(mathtest::Near(camera_->position(), held));
    EXPECT_TRUE(mathtest::Near(follow_->velocity, velocity));

    // The next follow carries on with that motion: its first step matches the smoothing started
    // from the kept velocity, not from rest.
    Vector3 expectedVelocity = velocity;
    // The expected position is worked out for one fixed step, so the follow below is ticked by
    // exactly that time.
    const Vector3 expected =
        Vector3::SmoothDamp(held, hip->position() + Vector3{0, 2, -6}, expectedVelocity,
                            CameraFollow::kSmoothTime, Mathf::Infinity, Time::fixedDeltaTime());
    follow_->FollowStart(hip, Vector3{0, 2, -6});
    rt_.Tick(Time::fixedDeltaTime());
    EXPECT_TRUE(mathtest::Near(camera_->position(), expected));
}

TEST_F(CameraTest, ADestroyedTargetLeavesTheCameraWhereItIs) {
    Transform* hip = Place("Hip", {0, 10, 20});
    follow_->FollowStart(hip, Vector3{0, 2, -6});
    Frames(20);
    Destroy(hip->gameObject());  // the character is re-created on the next bar
    // Destroy takes effect with the frame, so the held position is read only after one more tick.
    Frames(1);
    const Vector3 held = camera_->position();
    Frames(30);
    EXPECT_TRUE(mathtest::Near(camera_->position(), held));
    EXPECT_EQ(follow_->target.get(), nullptr);

    Transform* next = Place("Hip", {5, 5, 5});
    follow_->FollowStart(next, Vector3{0, 2, -6});
    Frames(300);
    EXPECT_TRUE(mathtest::Near(camera_->position(), next->position() + Vector3{0, 2, -6}, 1e-2f));
}

}  // namespace
