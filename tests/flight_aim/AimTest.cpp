// The aiming through its touches, as a player drags: the width and height a drag asks for, the
// launch point on the bar, the launch velocity on release (checked by hand and by flying it),
// releases that must not launch, the fresh aim on the next bar, the dotted line cut where the arc
// first meets the scene, and the pool of dots.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/base/InputManager.h"
#include "game/flight/TrajectoryManager.h"
#include "tests/base/LogCapture.h"
#include "tests/math/MathTestUtil.h"

using namespace engine;

namespace {

constexpr float kTol = 1e-3f;
constexpr float kFrame = 1 / 60.0f;
/// A bar's default ranges: widths and heights in world units, drag scales per pixel.
constexpr float kMinWidth = 0.5f, kMaxWidth = 20, kWidthStep = 0.15f;
constexpr float kMinHeight = -5, kMaxHeight = 15, kHeightStep = 0.05f;

/// The launch point by hand: 1.2 units from the centre, 45 degrees forward of straight down.
Vector3 ExpectedStart(const Transform* wheel) {
    const float c = std::cos(45 * Mathf::Deg2Rad), s = std::sin(45 * Mathf::Deg2Rad);
    return wheel->position() + (-wheel->up() * c + wheel->forward() * s) * 1.2f;
}

/// A TrajectoryManager built as its prefab is (three route objects, a dot template), loaded,
/// given a bar's default ranges and a bar at (0, 5, 0) facing +z, with its touches listening.
class AimTest : public testing::Test {
protected:
    AimTest() {
        PhysicsSystem::Install(rt_);
        rt_.EmplaceSystem<InputSystem>();
        InputManager::instance();
        GameObject* go = GameObject::Create("TrajectoryManager");
        aim_ = go->AddComponent<TrajectoryManager>();
        for (const char* name : {"Start", "Highest", "Landing"}) {
            GameObject* route = GameObject::Create(name);
            route->transform()->SetParent(go->transform());
            aim_->routeObjects.emplace_back(route->transform());
        }
        aim_->pointObject = Scene::Assets().NewObject("Dot", nullptr);
        aim_->pointDistance = 0.5f;
        aim_->Load([this] { ++loadReports_; });
        aim_->ParabolaSetting(kMinWidth, kMaxWidth, kWidthStep, kMinHeight, kMaxHeight,
                              kHeightStep);
        wheel_ = Bar({0, 5, 0}, 0);
        aim_->Setting(true, wheel_);
        aim_->SetFlyStart([this] {
            ++launches_;
            speedAtLaunch_ = aim_->PerfectSpeed();
        });
        aim_->AddAllListener();
        rt_.Tick(kFrame);
    }

    /// A bar centre at `position`, turned `yaw` degrees about the vertical.
    static Transform* Bar(Vector3 position, float yaw) {
        GameObject* go = GameObject::Create("HorizontalBarCenter");
        go->transform()->SetPositionAndRotation(position, Quaternion::Euler(0, yaw, 0));
        return go->transform();
    }
    void Frame() { rt_.Tick(kFrame); }
    /// A finger that goes down at `from`, moves to `to` and, unless told otherwise, lifts there.
    void Drag(Vector2 from, Vector2 to, bool release = true) {
        Input::Feed(0, PointerAction::Down, from);
        Frame();
        Input::Feed(0, PointerAction::Move, to);
        Frame();
        if (!release) return;
        Input::Feed(0, PointerAction::Up, to);
        Frame();
        Frame();
    }
    /// A drag of `delta` pixels from the middle of the screen.
    void DragBy(Vector2 delta, bool release = true) {
        Drag({270, 300}, Vector2(270, 300) + delta, release);
    }
    /// The fixed aim `width` × `height` drawn as a drag would.
    void Aim(float width, float height) {
        aim_->currentWidth = width;
        aim_->currentHeight = height;
        aim_->GenerateRoute();
    }
    std::vector<Vector3> Dots() const {
        std::vector<Vector3> out;
        for (const auto& dot : aim_->usePointList) out.push_back(dot->transform()->position());
        return out;
    }
    /// A wall across the throw (which runs along +z from the bar at the origin) at `z`.
    GameObject* Wall(float z, const char* layer = "Default") {
        GameObject* go = GameObject::Create("Wall");
        go->transform()->SetPosition({0, 5, z});
        go->AddComponent<BoxCollider>()->SetSize({10, 30, 0.2f});
        go->SetLayer(LayerMask::NameToLayer(layer));
        return go;
    }

    Runtime rt_;
    TrajectoryManager* aim_ = nullptr;
    Transform* wheel_ = nullptr;
    int loadReports_ = 0;
    int launches_ = 0;
    Vector3 speedAtLaunch_;
};

// ---- The drag
// ------------------------------------------------------------------------------------

TEST_F(AimTest, ADragAsksForWidthAndHeightWithinTheBarsRanges) {
    const struct {
        const char* name;
        Vector2 drag;  // pixels
        bool cameraSide;
        float width, height;
        bool line;
    } cases[] = {
        {"100 right, 100 up", {100, 100}, true, 15, 5, true},
        {"capped on both", {200, 400}, true, 20, 15, true},
        {"a low arc trades height for width", {100, 10}, true, 14.5f, 1, true},
        {"the trade stops at the bar's shortest throw", {5, 0}, true, 0.5f, 1, true},
        {"too short to draw", {3, 0}, true, 0.45f, 0, false},
        {"camera on the other side: left throws forward", {-100, 100}, false, 15, 5, true},
        {"against the throw direction", {-100, 100}, true, -15, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        aim_->Setting(c.cameraSide, wheel_);
        aim_->AddAllListener();  // again after the last case's launch
        DragBy(c.drag, false);
        EXPECT_NEAR(aim_->currentWidth, c.width, kTol);
        EXPECT_NEAR(aim_->currentHeight, c.height, kTol);
        EXPECT_EQ(!aim_->usePointList.empty(), c.line);
        EXPECT_TRUE(aim_->touch);
        Input::Feed(0, PointerAction::Up, Vector2(270, 300) + c.drag);
        Frame();
        Frame();
    }
}

TEST_F(AimTest, ASecondFingerFreezesTheAim) {
    Drag({100, 300}, {200, 400}, false);
    ASSERT_NEAR(aim_->currentWidth, 15, kTol);
    Input::Feed(1, PointerAction::Down, {400, 100});
    Frame();
    Input::Feed(0, PointerAction::Move, {300, 500});
    Frame();
    EXPECT_NEAR(aim_->currentWidth, 15, kTol);
    EXPECT_NEAR(aim_->currentHeight, 5, kTol);
}

// ---- The launch point
// ----------------------------------------------------------------------------

TEST_F(AimTest, TheLaunchPointIs45DegreesForwardOfStraightDownAnd1Point2FromTheBarCentre) {
    const struct {
        const char* name;
        Vector3 position;
        float yaw;
        Vector3 start;  // by hand
    } cases[] = {
        {"facing +z", {0, 5, 0}, 0, {0, 5 - 0.848528f, 0.848528f}},
        {"facing +x, elsewhere", {3, 2, -4}, 90, {3 + 0.848528f, 2 - 0.848528f, -4}},
        {"facing -z", {0, 0, 0}, 180, {0, -0.848528f, -0.848528f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* bar = Bar(c.position, c.yaw);
        aim_->Setting(true, bar);
        EXPECT_TRUE(mathtest::Near(aim_->startPosition, c.start, kTol));
        EXPECT_TRUE(mathtest::Near(aim_->startPosition, ExpectedStart(bar), kTol));
        EXPECT_TRUE(mathtest::Near(aim_->forwardVector, bar->forward(), kTol));
        for (const auto& route : aim_->routeObjects)
            EXPECT_TRUE(mathtest::Near(route->position(), c.start, kTol));
    }
}

// ---- The launch
// ----------------------------------------------------------------------------------

TEST_F(AimTest, ReleaseLaunchesOnceWithTheVelocityOfABallisticThrowThroughTheAimedPoints) {
    const struct {
        const char* name;
        Vector2 drag;
        float yaw;         // of the bar
        float gravity;     // y, the stage's
        Vector3 velocity;  // worked out by hand from the width and height the drag asks for
    } cases[] = {
        // width 15, height 5: vy = √(2·9.8·5), vz = √(15²·9.8 / (8·5))
        {"100 right, 100 up", {100, 100}, 0, -9.8f, {0, 9.899495f, 7.424621f}},
        // width 20, height 15 (capped): vy = √(2·9.8·15), vz = √(20²·9.8 / (8·15))
        {"capped", {200, 400}, 0, -9.8f, {0, 17.146428f, 5.715476f}},
        // width 14.5, height 1 (traded): vy = √(2·9.8), vz = √(14.5²·9.8 / 8)
        {"low arc", {100, 10}, 0, -9.8f, {0, 4.427189f, 16.048559f}},
        // a bar facing +x on a stage with gravity -20: vy = √(2·20·5), vx = √(15²·20 / (8·5))
        {"strong gravity, bar facing +x", {100, 100}, 90, -20, {10.606602f, 14.142136f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Physics::SetGravity({0, c.gravity, 0});
        aim_->Setting(true, Bar({0, 5, 0}, c.yaw));
        aim_->AddAllListener();
        const int before = launches_;
        DragBy(c.drag);
        ASSERT_EQ(launches_, before + 1);
        EXPECT_TRUE(mathtest::Near(speedAtLaunch_, c.velocity, kTol));
        EXPECT_TRUE(aim_->usePointList.empty()) << "the line goes with the launch";
        EXPECT_FALSE(aim_->touch);

        // Flown from the launch point under the world gravity, the throw tops out at the aimed
        // highest point and comes down at the aimed landing point.
        const Vector3 g = Physics::gravity(), v = speedAtLaunch_, s = aim_->startPosition;
        const float apex = v.y / -g.y;
        auto at = [&](float t) { return s + v * t + g * (0.5f * t * t); };
        EXPECT_TRUE(mathtest::Near(at(apex), aim_->highestPosition, kTol));
        EXPECT_TRUE(mathtest::Near(at(2 * apex), aim_->destPosition, 2 * kTol));

        // The listeners went with the launch: another drag changes nothing.
        const float width = aim_->currentWidth;
        DragBy({-50, 20});
        EXPECT_EQ(launches_, before + 1);
        EXPECT_EQ(aim_->currentWidth, width);
    }
}

TEST_F(AimTest, AReleaseBelowTheShortestThrowLaunchesNothingAndTheAimGoesOn) {
    for (Vector2 drag : {Vector2(0, 0), Vector2(3, 40), Vector2(-80, 50)}) {
        SCOPED_TRACE(drag.x);
        DragBy(drag);
        EXPECT_EQ(launches_, 0);
        EXPECT_TRUE(aim_->usePointList.empty());
    }
    DragBy({100, 100});
    EXPECT_EQ(launches_, 1) << "the listeners stayed";
}

TEST_F(AimTest, AThrowWhoseTopIsNotAboveItsLaunchPointIsRefused) {
    // With no lowest height in the scene data, a flat drag aims an arc of height 0 (or less):
    // there is no ballistic throw to it, and its velocity would be NaN.
    aim_->heightMinPoint = 0;
    for (Vector2 drag : {Vector2(100, 0), Vector2(100, -20)}) {
        SCOPED_TRACE(drag.y);
        test::LogCapture log;
        DragBy(drag);
        EXPECT_EQ(launches_, 0);
        EXPECT_TRUE(log.Has(LogLevel::Warning, {"no throw"}));
        EXPECT_TRUE(aim_->PerfectSpeed().IsFinite());
    }
    DragBy({100, 100});
    EXPECT_EQ(launches_, 1) << "the listeners stayed";
}

TEST_F(AimTest, TheNextBarStartsAFreshAimSoATapThereLaunchesNothing) {
    DragBy({100, 100});
    ASSERT_EQ(launches_, 1);
    // The character was caught by a bar further on; the stage sets the aim up there.
    Transform* next = Bar({12, 3, 8}, 30);
    aim_->Setting(true, next);
    EXPECT_EQ(aim_->currentWidth, 0);
    EXPECT_EQ(aim_->currentHeight, 0);
    for (const auto& route : aim_->routeObjects)
        EXPECT_TRUE(mathtest::Near(route->position(), ExpectedStart(next), kTol));
    aim_->AddAllListener();
    DragBy({0, 0});
    EXPECT_EQ(launches_, 1) << "a tap without a drag launches nothing, as on the first bar";
    DragBy({100, 100});
    EXPECT_EQ(launches_, 2);
    EXPECT_TRUE(
        mathtest::Near(aim_->destPosition, ExpectedStart(next) + next->forward() * 15, kTol));
}

// ---- The dotted line
// -----------------------------------------------------------------------------

TEST_F(AimTest, TheLineEndsAtTheFirstColliderItMeetsExceptIgnoredOnesAndTheBarItself) {
    // The aim below rises from the launch point at z 0.85 to its top at z 5.85 and lands at z
    // 10.85; the line runs on beyond, falling.
    struct Box {
        float z;
        const char* layer;
        bool onBarCentre;  // a collider on the bar centre's own object
    };
    const struct {
        const char* name;
        std::vector<Box> boxes;
        float cutAt;  // z of the box that ends the line, or 0 for none
    } cases[] = {
        {"a wall", {{5.85f, "Default", false}}, 5.85f},
        {"the first of two walls", {{8, "Default", false}, {4, "Default", false}}, 4},
        {"an ignored wall", {{5.85f, "IgnoreTrajectory", false}}, 0},
        {"an ignored wall before a wall", {{4, "IgnoreTrajectory", false}, {8, "Wall", false}}, 8},
        {"the bar the character hangs from", {{5.85f, "Default", true}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Object*> made;
        for (const Box& b : c.boxes) {
            if (b.onBarCentre) {
                auto* box = wheel_->gameObject()->AddComponent<BoxCollider>();
                box->SetSize({10, 30, 0.2f});
                box->SetCenter(wheel_->InverseTransformPoint({0, 5, b.z}));
                made.push_back(box);
            } else {
                made.push_back(Wall(b.z, b.layer));
            }
        }
        Frame();
        Aim(10, 4);
        const std::vector<Vector3> dots = Dots();
        ASSERT_FALSE(dots.empty());
        if (c.cutAt > 0) {
            // The last dot sits just before the wall: each dot looks one dot spacing ahead.
            EXPECT_GT(dots.back().z, c.cutAt - 0.6f);
            for (const Vector3& d : dots) EXPECT_LT(d.z, c.cutAt + 0.1f);
        } else {
            EXPECT_GT(dots.back().z, 11) << "on past the landing point";
        }
        EXPECT_FLOAT_EQ(aim_->ParabolaLength(), 0.5f * static_cast<float>(dots.size() - 1));
        for (Object* o : made) DestroyImmediate(o);
        Frame();
    }
}

TEST_F(AimTest, TheLineNeverSlipsThroughTheFloor) {
    // Past the landing point the line falls ever faster and its dots lie one or two samples
    // apart: the rays must cover the line between the dots too, or a floor crossed between two
    // of them is missed and the line runs on under the ground.
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 10});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 60});
    Frame();
    int aims = 0;
    for (float width = 6; width <= 18; width += 0.15f)
        for (float height = 2; height <= 7; height += 0.25f) {
            Aim(width, height);
            ++aims;
            const std::vector<Vector3> dots = Dots();
            ASSERT_FALSE(dots.empty());
            // Only the dot placed where the floor was met may sit in it.
            for (size_t i = 0; i + 1 < dots.size(); ++i)
                ASSERT_GT(dots[i].y, 0) << "width " << width << ", height " << height << ": dot "
                                        << i << " of " << dots.size();
            ASSERT_GT(dots.back().y, -1) << "width " << width << ", height " << height;
        }
    EXPECT_GT(aims, 1000);
}

TEST_F(AimTest, TheDotsComeFromAPoolThatOnlyGrows) {
    auto dotsUnderManager = [this] {
        return aim_->transform()->childCount() - 3;  // less the route objects
    };
    EXPECT_EQ(loadReports_, 1);
    EXPECT_EQ(dotsUnderManager(), 100);
    EXPECT_EQ(aim_->waitPointList.size(), 100u);
    for (const auto& dot : aim_->waitPointList) EXPECT_FALSE(dot->activeSelf());

    Wall(5.85f);
    Frame();
    Aim(10, 4);
    const size_t shown = aim_->usePointList.size();
    ASSERT_GT(shown, 3u);
    Aim(9, 4);
    Aim(10, 4);
    EXPECT_EQ(aim_->usePointList.size(), shown);
    EXPECT_EQ(dotsUnderManager(), 100) << "a rebuild reuses the dots";
    EXPECT_EQ(aim_->usePointList.size() + aim_->waitPointList.size(), 100u);
    for (const auto& dot : aim_->usePointList) EXPECT_TRUE(dot->activeSelf());
    for (const auto& dot : aim_->waitPointList) EXPECT_FALSE(dot->activeSelf());

    aim_->Load([this] { ++loadReports_; });
    EXPECT_EQ(loadReports_, 2);
    EXPECT_EQ(dotsUnderManager(), 100) << "loading again makes no more";
}

TEST_F(AimTest, ALineLongerThanThePoolMakesMoreDotsAndKeepsThem) {
    Aim(10, 4);  // nothing in the way: the line runs on for its whole time
    const size_t shown = aim_->usePointList.size();
    ASSERT_GT(shown, 100u);
    aim_->ResetLine();
    EXPECT_EQ(aim_->waitPointList.size(), shown);
    Aim(10, 4);
    EXPECT_EQ(aim_->usePointList.size() + aim_->waitPointList.size(), shown);
}

TEST(AimSceneData, AManagerMissingItsRouteOrDotSaysSoOnceAndDrawsNothing) {
    Runtime rt;
    PhysicsSystem::Install(rt);
    test::LogCapture log(LogLevel::Warning);
    GameObject* go = GameObject::Create("TrajectoryManager");
    auto* aim = go->AddComponent<TrajectoryManager>();
    aim->routeObjects = {go->transform(), nullptr};  // two of three, one of them missing
    int reports = 0;
    aim->Load([&] { ++reports; });
    EXPECT_EQ(reports, 1) << "the load chain goes on";
    EXPECT_TRUE(log.Has(LogLevel::Error, {"TrajectoryManager", "no pointObject"}));

    aim->ParabolaSetting(kMinWidth, kMaxWidth, kWidthStep, kMinHeight, kMaxHeight, kHeightStep);
    aim->Setting(true, GameObject::Create("HorizontalBarCenter")->transform());
    for (int i = 0; i < 3; ++i) {
        aim->currentWidth = 10;
        aim->currentHeight = 4;
        aim->GenerateRoute();
        aim->Up();
    }
    EXPECT_TRUE(aim->usePointList.empty());
    EXPECT_TRUE(log.Has(LogLevel::Error, {"routeObjects", "1 set"}));
    int routeErrors = 0;
    for (const auto& e : log.Entries())
        routeErrors += e.text.find("routeObjects") != std::string::npos;
    EXPECT_EQ(routeErrors, 1) << "said once, not every frame of a drag";
    aim->Setting(true, nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, {"without a bar centre"}));
}

}  // namespace
