// The fifteen stages as the game loads them: for every row of the stage table, the real game
// started headless at that stage and run to the lobby. A stage loads without a warning or an
// error logged, has its bars numbered in play order (each further along the throw than the one
// before) and at least one goal, and a gravity, sky and fog in the ranges the game plays well in.
// From every bar a throw within the bar's aiming ranges (with room to spare) reaches the next bar
// or the goal along the aim's own curve (the last bar's throw may land on a trampoline or in a
// cannon instead), its path clear of walls and platforms, with a window of neighbouring widths
// that reach it too. The lobby view shows every bar and goal, and each bar's
// aiming view shows the character on the bar and what the throw is aimed at, on a portrait
// 540 x 960 screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/character/HorizontalBar.h"
#include "game/flight/TrajectoryManager.h"
#include "game/goal/Goal.h"
#include "game/goal/GoalObject.h"
#include "game/stage/Cannon.h"
#include "game/stage/Stage.h"
#include "game/stage/Trampoline.h"
#include "tests/base/LogCapture.h"
#include "tests/game_stage/GameRun.h"
#include "tests/stage_prefabs/StageTable.h"

using namespace engine;
using game_test::GameRun;
using game_test::GameRunOptions;

namespace {

// ==== What a stage must keep
// ======================================================================

// Gravity the guided throws and the tumbling play well in, world units per second squared.
constexpr float kWeakestGravity = -4;
constexpr float kStrongestGravity = -16;
// Fog beyond this hides the goal of a long stage.
constexpr float kThickestFog = 0.03f;
// A flight shorter than this cannot come to rest after a long throw; a longer one keeps a
// player waiting for a miss to end, seconds.
constexpr float kShortestFlightWatch = 5;
constexpr float kLongestFlightWatch = 20;

// A throw that reaches must do so this far inside the bar's widest and highest aim, world units.
constexpr float kRangeMargin = 2;
// The aims searched: widths and heights this far apart, world units.
constexpr float kAimStep = 0.25f;
// Widths next to each other at one height that all reach: the slack a finger has, world units.
constexpr float kAimWindow = 1;
// The body around the hip that must pass walls and platforms, world units.
constexpr float kBodyRadius = 0.45f;
// How close to the next bar's trigger the hip must come for a hand or a foot to touch it.
constexpr float kCatchReach = 0.5f;

// On-screen margin around what a view must show, as a fraction of the screen.
constexpr float kViewMargin = 0.03f;

using stage_table::StageCase;
using stage_table::StageCases;

std::string CaseName(const testing::TestParamInfo<StageCase>& info) {
    return "Stage" + std::to_string(info.param.no);
}

// ==== The aim from a bar
// ==========================================================================

/// What a throw from a bar is aimed at: the next bar's trigger, or a goal's volume.
struct Target {
    Bounds volume;
    bool isGoal = false;
};

/// Whether the aim's curve for `width` x `height` from the current bar reaches `target` before
/// the body around the hip touches a solid collider (walls, platforms, floors, goals' blocks).
bool Reaches(TrajectoryManager& aim, float width, float height, const Target& target,
             int32_t solidMask) {
    aim.currentWidth = width;
    aim.currentHeight = height;
    aim.GenerateRoute();
    const ParabolaFly& curve = aim.CurrentParabola();
    Vector3 prev = curve.GetPositionAtTime(0);
    const float end = curve.GetDuration() + TrajectoryManager::kPastEnd;
    for (float t = TrajectoryManager::kSampleStep; t < end; t += TrajectoryManager::kSampleStep) {
        const Vector3 p = curve.GetPositionAtTime(t);
        const bool falling = p.y < prev.y;
        if (target.volume.Contains(p) && (falling || !target.isGoal)) return true;
        if (Physics::CheckSphere(p, kBodyRadius, solidMask, QueryTriggerInteraction::Ignore))
            return false;
        if (p.y < target.volume.min().y - 10) return false;
        prev = p;
    }
    return false;
}

/// The widest run of neighbouring widths at one height that reach `target`, world units, over
/// the bar's aiming ranges less the margin.
float WidestWindow(TrajectoryManager& aim, const HorizontalBar& bar, const Target& target,
                   int32_t solidMask) {
    float widest = 0;
    const float lowest = aim.heightMinPoint;
    for (float h = lowest; h <= bar.maxHeight - kRangeMargin; h += kAimStep) {
        float run = 0;
        for (float w = TrajectoryManager::kMinLaunchWidth; w <= bar.maxWidth - kRangeMargin;
             w += kAimStep) {
            run = Reaches(aim, w, h, target, solidMask) ? run + kAimStep : 0;
            widest = std::max(widest, run);
        }
    }
    return widest;
}

// ==== The fixture
// =================================================================================

class StagePrefabs : public testing::TestWithParam<StageCase> {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }

    /// The game started at this stage, run to the lobby, its log watched from the start.
    void SetUp() override {
        log_ = std::make_unique<test::LogCapture>(LogLevel::Warning);
        GameRunOptions options;
        options.stage = GetParam().no;
        run_ = std::make_unique<GameRun>(options);
        ASSERT_TRUE(run_->loaded);
        ASSERT_TRUE(run_->RunUntilStep(GameStep::Lobby, 5)) << "never reached the lobby";
        stage_ = run_->stage();
        ASSERT_NE(stage_, nullptr);
    }
    /// Every test loads the templates afresh, so each stage's own problems are logged in its own.
    void TearDown() override {
        run_.reset();
        log_.reset();
        Resources::UnloadAll();
    }

    /// What the throw from bar `i` is aimed at.
    Target TargetOf(size_t i) const {
        if (i + 1 < stage_->horizontalBars.size()) {
            const HorizontalBar* next = stage_->horizontalBars[i + 1].get();
            Bounds trigger =
                next->HorizontalBarCenter()->gameObject()->GetComponent<Collider>()->bounds();
            trigger.Expand(2 * kCatchReach);
            return {trigger, false};
        }
        // The nearest goal along the throw.
        const Goal* goal = stage_->goalObjectList.front()->Goal();
        return {goal->gameObject()->GetComponent<Collider>()->bounds(), true};
    }

    /// What a throw may land in besides the next bar or the goal: the launchers among the live
    /// stage objects (a trampoline's bed, a cannon's mouth), which carry the character on.
    std::vector<Target> Launchers() const {
        std::vector<Target> launchers;
        for (const auto& copy : stage_->copyObjectList) {
            const Collider* surface = nullptr;
            if (const auto* trampoline = dynamic_cast<const Trampoline*>(copy.get()))
                surface = trampoline->colliders.empty() ? nullptr : trampoline->colliders[0].get();
            else if (dynamic_cast<const Cannon*>(copy.get()))
                surface = copy->GetComponent<Collider>();
            if (!surface) continue;
            Bounds volume = surface->bounds();
            volume.Expand(2 * kCatchReach);
            launchers.push_back({volume, false});
        }
        return launchers;
    }

    /// Every point must be on the screen of a camera at `position`, `rotation` (pitch, yaw).
    static void ExpectOnScreen(Camera& camera, Vector3 position, Vector2 rotation,
                               const std::vector<std::pair<std::string, Vector3>>& points,
                               const std::string& view) {
        camera.transform()->SetPosition(position);
        camera.transform()->SetLocalEulerAngles({rotation.x, rotation.y, 0});
        for (const auto& [what, p] : points) {
            const Vector3 v = camera.WorldToViewportPoint(p);
            EXPECT_GT(v.z, 0) << view << ": " << what << " is behind the camera";
            EXPECT_TRUE(v.x > kViewMargin && v.x < 1 - kViewMargin && v.y > kViewMargin &&
                        v.y < 1 - kViewMargin)
                << view << ": " << what << " is off the screen, at (" << v.x << ", " << v.y << ")";
        }
    }

    std::unique_ptr<test::LogCapture> log_;
    std::unique_ptr<GameRun> run_;
    Stage* stage_ = nullptr;
};

// ==== The stage's data
// ============================================================================

TEST_P(StagePrefabs, LoadsWithItsBarsInPlayOrderAGoalAndAirItPlaysWellIn) {
    EXPECT_EQ(log_->AllText(), "") << "Prefabs/Stage/" << GetParam().path;

    ASSERT_FALSE(stage_->horizontalBars.empty()) << "a stage needs a bar to start from";
    for (size_t i = 0; i < stage_->horizontalBars.size(); ++i) {
        const HorizontalBar* bar = stage_->horizontalBars[i].get();
        ASSERT_NE(bar, nullptr) << "bar " << i;
        EXPECT_EQ(bar->BarNumber(), static_cast<int>(i)) << bar->gameObject()->name();
        ASSERT_NE(bar->HorizontalBarCenter(), nullptr) << bar->gameObject()->name();
        if (i == 0) continue;
        // Each bar further along the throw of the one before it.
        const Transform* before = stage_->horizontalBars[i - 1]->HorizontalBarCenter();
        EXPECT_GT(Vector3::Dot(bar->HorizontalBarCenter()->position() - before->position(),
                               before->forward()),
                  2.0f)
            << bar->gameObject()->name() << " is not ahead of bar " << i - 1;
    }
    // Every bar of the stage is in the list: a bar left out would never be played. (The score
    // board's step bars belong to its goal.)
    size_t stageBars = 0;
    for (const HorizontalBar* bar : stage_->gameObject()->GetComponentsInChildren<HorizontalBar>())
        if (!bar->GetComponentInParent<Goal>()) ++stageBars;
    EXPECT_EQ(stageBars, stage_->horizontalBars.size());

    ASSERT_FALSE(stage_->goalObjectList.empty()) << "a stage needs a goal";
    EXPECT_NE(stage_->goalObjectList.front()->Goal(), nullptr);

    EXPECT_LE(stage_->gravity, kWeakestGravity);
    EXPECT_GE(stage_->gravity, kStrongestGravity);
    EXPECT_FLOAT_EQ(Physics::gravity().y, stage_->gravity) << "the stage's gravity is in force";
    EXPECT_GE(stage_->fogDensity, 0);
    EXPECT_LE(stage_->fogDensity, kThickestFog);
    EXPECT_GE(stage_->flyEndCheckTime, kShortestFlightWatch);
    EXPECT_LE(stage_->flyEndCheckTime, kLongestFlightWatch);
    EXPECT_NE(RenderSettings::skybox(), nullptr) << "the stage's sky is shown";
}

// ==== The throws
// ==================================================================================

TEST_P(StagePrefabs, EveryBarThrowsToTheNextBarOrTheGoalWithRoomToSpare) {
    TrajectoryManager* aim = TrajectoryManager::instance();
    ASSERT_NE(aim, nullptr);
    // What stops a throw: everything solid but the character itself; triggers never do.
    const int32_t solidMask = ~LayerMask::GetMask({"Player", "IgnoreTrajectory"}).value;
    for (size_t i = 0; i < stage_->horizontalBars.size(); ++i) {
        HorizontalBar& bar = *stage_->horizontalBars[i];
        // Every aiming camera stands on the side where the throw is a drag to the right: one
        // habit for the player's finger from stage to stage (and the solver's range).
        EXPECT_TRUE(bar.CameraSide()) << bar.gameObject()->name()
                                      << "'s aiming view makes the throw a drag to the left";
        bar.ParabolaSetting();
        aim->Setting(bar.CameraSide(), bar.HorizontalBarCenter());
        const Target target = TargetOf(i);
        float window = WidestWindow(*aim, bar, target, solidMask);
        // The last throw may go by a trampoline or a cannon instead (the solver plays the rest).
        if (target.isGoal)
            for (const Target& launcher : Launchers())
                window = std::max(window, WidestWindow(*aim, bar, launcher, solidMask));
        EXPECT_GE(window, kAimWindow)
            << bar.gameObject()->name() << " cannot throw to "
            << (target.isGoal ? "the goal" : "the next bar");
    }
}

// ==== The cameras
// =================================================================================

TEST_P(StagePrefabs, TheLobbyShowsTheWholeStageAndEachAimShowsItsBarAndTarget) {
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    ASSERT_FLOAT_EQ(camera->aspect(), 540.0f / 960.0f) << "the portrait screen";

    std::vector<std::pair<std::string, Vector3>> all;
    for (const auto& bar : stage_->horizontalBars)
        all.emplace_back(bar->gameObject()->name(), bar->HorizontalBarCenter()->position());
    for (const auto& goal : stage_->goalObjectList)
        all.emplace_back("the goal",
                         goal->Goal()->gameObject()->GetComponent<Collider>()->bounds().center);
    ExpectOnScreen(*camera, stage_->lobbyCameraViewPosition, stage_->lobbyCameraViewRotation, all,
                   "the lobby");

    for (size_t i = 0; i < stage_->horizontalBars.size(); ++i) {
        const HorizontalBar& bar = *stage_->horizontalBars[i];
        const Transform* centre = bar.HorizontalBarCenter();
        const Target target = TargetOf(i);
        ExpectOnScreen(*camera, bar.FlyReadyCameraViewPosition(), bar.FlyReadyCameraViewRotation(),
                       {{"the bar", centre->position()},
                        {"the character's feet", centre->position() - centre->up() * 3},
                        {"the target", target.volume.center}},
                       bar.gameObject()->name() + "'s aim");
    }
}

INSTANTIATE_TEST_SUITE_P(TheStageTable, StagePrefabs, testing::ValuesIn(StageCases()), CaseName);

}  // namespace
