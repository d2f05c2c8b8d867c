// The moving obstacles' paths: the wait before the motion (spent once), the period and its
// curve, playAwake and the scene events that start and stop it, facing the way they move in
// world space from the first step, the circle's start in front of its centre, a group moving as
// one, and the moving spike's turn.

#include "engine/anim/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "game/stage/Obstacle_MoveDirection.h"
#include "game/stage/Obstacle_MoveDirectionGroup.h"
#include "game/stage/Obstacle_MovePosition.h"
#include "game/stage/Obstacle_MovePositionCircle.h"
#include "game/stage/Obstacle_Spike.h"
#include "tests/base/LogCapture.h"
#include "tests/math/MathTestUtil.h"
#include "tests/stage_obstacles/ObstacleFixture.h"

namespace {

using namespace obstacle_test;

constexpr float kTol = 1e-3f;
/// A wait summed in floats may end one physics step late: what a wall 4 up and back in a second
/// moves in a step, world units.
constexpr float kStepTol = 0.17f;

/// There and back in one period: progress 0 → 1 → 0, straight lines.
AnimationCurve ThereAndBack() {
    return AnimationCurve({{0, 0, 2, 2}, {0.5f, 1, 2, -2}, {1, 0, -2, -2}});
}

using MovingObstacleTest = ObstacleTest;

TEST_F(MovingObstacleTest, WaitsItsDelayOnceThenRepeatsItsPeriod) {
    auto* wall = Make<Obstacle_MoveDirection>({2, 0, 0}, [](Obstacle_MoveDirection& o) {
        o.delay = 2;
        o.animationTime = 1;
        o.direction = {0, 4, 0};
        o.animationCurve = ThereAndBack();
    });
    Run(2);
    EXPECT_TRUE(mathtest::Near(wall->transform()->position(), Vector3(2, 0, 0), kTol))
        << "still waiting";
    Run(0.5f);
    EXPECT_TRUE(mathtest::Near(wall->transform()->position(), Vector3(2, 4, 0), kStepTol))
        << "at the top";
    Run(0.5f);
    EXPECT_NEAR(wall->transform()->position().y, 0, kStepTol) << "back down after one period";

    wall->Clear();  // a retry: obstacles are not re-created, the wait is not spent again
    Run(0.5f);
    EXPECT_NEAR(wall->transform()->position().y, 4, kStepTol);
    EXPECT_LT(wall->curTime, wall->animationTime);
}

TEST_F(MovingObstacleTest, PlayAwakeFalseStandsStillUntilPlayStepAndStopStepFreezesIt) {
    auto* wall = Make<Obstacle_MoveDirection>({0, 0, 0}, [](Obstacle_MoveDirection& o) {
        o.playAwake = false;
        o.animationTime = 2;
        o.direction = {4, 0, 0};
    });
    Run(1);
    EXPECT_TRUE(mathtest::Near(wall->transform()->position(), Vector3::zero, kTol));
    wall->PlayStep();
    Run(1);
    EXPECT_NEAR(wall->transform()->position().x, 2, 0.05f);
    wall->StopStep();
    Run(1);
    EXPECT_NEAR(wall->transform()->position().x, 2, 0.05f);
}

TEST_F(MovingObstacleTest, AZeroPeriodIsReportedAndStandsStill) {
    test::LogCapture log;
    auto* wall = Make<Obstacle_MoveDirection>({1, 0, 0}, [](Obstacle_MoveDirection& o) {
        o.animationTime = 0;
        o.direction = {4, 0, 0};
    });
    Run(1);
    EXPECT_TRUE(log.Has(LogLevel::Error, {"Obstacle_MoveDirection", "animationTime"}));
    EXPECT_TRUE(mathtest::Near(wall->transform()->position(), Vector3(1, 0, 0), kTol));
}

// ---- Facing the way they move -------------------------------------------------------------------

/// Moving obstacles that face their path, under a stage moved far from the world's origin: each
/// goes +X from local (0, 3, 0).
struct LookCase {
    const char* name;
    Obstacle_Move* (*make)(Transform* stage);
};

void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.name;
}

class FacingTheirPath : public ObstacleTest, public testing::WithParamInterface<LookCase> {};

TEST_P(FacingTheirPath, FaceTheirWorldStepFromTheFirstStepOn) {
    GameObject* stage = GameObject::Create("Stage");
    stage->transform()->SetPosition({100, 0, 40});
    Obstacle_Move* obstacle = GetParam().make(stage->transform());
    Step();
    // The first step counts from where it stood: it faces along +X, not up from the origin.
    EXPECT_GT(Vector3::Dot(obstacle->transform()->forward(), Vector3::right), 0.999f);
    Run(0.5f);
    // Turned toward its world step, not toward a local point taken as a world one.
    EXPECT_GT(Vector3::Dot(obstacle->transform()->forward(), Vector3::right), 0.999f);
}

INSTANTIATE_TEST_SUITE_P(
    LookingObstacles, FacingTheirPath,
    testing::Values(LookCase{"MoveDirection",
                             [](Transform* stage) -> Obstacle_Move* {
                                 return ObstacleTest::Make<Obstacle_MoveDirection>(
                                     {0, 3, 0},
                                     [](Obstacle_MoveDirection& o) {
                                         o.lookat = true;
                                         o.animationTime = 2;
                                         o.direction = {4, 0, 0};
                                     },
                                     stage);
                             }},
                    LookCase{"MovePosition",
                             [](Transform* stage) -> Obstacle_Move* {
                                 return ObstacleTest::Make<Obstacle_MovePosition>(
                                     {0, 3, 0},
                                     [](Obstacle_MovePosition& o) {
                                         o.lookat = true;
                                         o.animationTime = 2;
                                         o.startPosition = {0, 3, 0};
                                         o.endPosition = {4, 3, 0};
                                     },
                                     stage);
                             }}),
    [](const testing::TestParamInfo<LookCase>& p) { return p.param.name; });

// ---- Circles, groups and the moving spike -------------------------------------------------------

TEST_F(MovingObstacleTest, ACircleStartsInFrontOfItsCentreAndGoesRoundItsUpAxis) {
    GameObject* stage = GameObject::Create("Stage");
    stage->transform()->SetPosition({10, 0, 0});
    stage->transform()->SetEulerAngles({0, 90, 0});  // a turned parent: its forward is world +X
    auto* ball = Make<Obstacle_MovePositionCircle>(
        {0, 5, 0},
        [](Obstacle_MovePositionCircle& o) {
            o.animationTime = 4;
            o.circleSize = 2;
        },
        stage->transform());
    const Vector3 centre{10, 5, 0};
    EXPECT_TRUE(mathtest::Near(ball->transform()->position(),
                               centre + ball->transform()->forward() * 2, kTol))
        << "in front of its centre before any motion";
    EXPECT_TRUE(mathtest::Near(ball->transform()->position(), Vector3(12, 5, 0), kTol));

    Run(1);  // a quarter turn about its up axis (world +Y): from +X round to -Z
    EXPECT_TRUE(mathtest::Near(ball->transform()->position(), Vector3(10, 5, -2), 0.05f));
    EXPECT_GT(Vector3::Dot(ball->transform()->forward(), Vector3::left), 0.99f)
        << "faces along the circle";
    Run(3);
    EXPECT_TRUE(mathtest::Near(ball->transform()->position(), Vector3(12, 5, 0), 0.05f))
        << "once round";
}

TEST_F(MovingObstacleTest, ACircleThatDoesNotLookKeepsItsLookDirection) {
    auto* ball = Make<Obstacle_MovePositionCircle>({0, 5, 0}, [](Obstacle_MovePositionCircle& o) {
        o.lookAt = false;
        o.lookDirection = {0, 45, 0};
        o.animationTime = 4;
        o.circleSize = 2;
    });
    Run(1);
    EXPECT_TRUE(mathtest::Near(ball->transform()->localEulerAngles(), Vector3(0, 45, 0), 0.01f));
}

TEST_F(MovingObstacleTest, AGroupMovesEveryDescendantByTheSameOffset) {
    GameObject* group = GameObject::Create("Blocks");
    group->SetActive(false);
    GameObject* a = GameObject::Create("A");
    a->transform()->SetParent(group->transform());
    a->transform()->SetLocalPosition({0, 1, 0});
    GameObject* look = GameObject::Create("Body");  // a block's look, nested in its prefab
    look->transform()->SetParent(a->transform());
    look->transform()->SetLocalPosition({0, 0.5f, 0});
    GameObject* b = GameObject::Create("B");
    b->transform()->SetParent(group->transform());
    b->transform()->SetLocalPosition({3, 1, 0});
    auto* mover = group->AddComponent<Obstacle_MoveDirectionGroup>();
    mover->animationTime = 2;
    mover->direction = {0, 2, 0};
    group->SetActive(true);
    ASSERT_EQ(mover->childs.size(), 2u);

    Run(2);
    EXPECT_TRUE(mathtest::Near(a->transform()->position(), Vector3(0, 3, 0), 0.05f));
    EXPECT_TRUE(mathtest::Near(look->transform()->position(), Vector3(0, 3.5f, 0), 0.05f));
    EXPECT_TRUE(mathtest::Near(b->transform()->position(), Vector3(3, 3, 0), 0.05f));
    EXPECT_TRUE(mathtest::Near(group->transform()->position(), Vector3::zero, kTol));
}

TEST_F(MovingObstacleTest, AMovingSpikeTurnsAsItGoes) {
    auto* spike = Make<Obstacle_Spike>({0, 0, 0}, [](Obstacle_Spike& o) {
        o.animationTime = 2;
        o.startPosition = {0, 0, 0};
        o.endPosition = {0, 2, 0};
        o.startRotation = {0, 0, 0};
        o.endRotation = {0, 0, 90};
    });
    Run(1);
    EXPECT_NEAR(spike->transform()->position().y, 1, 0.05f);
    EXPECT_NEAR(spike->transform()->localEulerAngles().z, 45, 1);
}

}  // namespace
