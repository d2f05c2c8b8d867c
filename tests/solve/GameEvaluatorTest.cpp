// The game played in-process as the solver's evaluator: each attempt is a run of the app's own
// set-up on the worker thread that asks, its touch script reaching the input and the game's
// report read back; the run ends once the attempt is reported. A stand-in stage reports the
// attempts here until the game's stage does; side by side on four workers the answers are those
// of one.

#include <gtest/gtest.h>

#include <fstream>

#include "app/GameRun.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "tests/base/TestDir.h"
#include "tools/ragswing-solve/GameEvaluator.h"
#include "tools/ragswing-solve/Search.h"

namespace solve_test {

/// Stands in for a stage: when finger 0's first drag lifts it reports one attempt of stage 1,
/// cleared when the drag ran within 60 pixels of (100, 300), with coins from the run's random
/// stream and the frame it was reported on as the flight time. Taps are no drags.
class ReportingStage final : public engine::Component {
    RAGSWING_COMPONENT(ReportingStage, engine::Component)
public:
    void Update() override {
        for (const engine::TouchPoint& t : engine::Input::touches()) {
            if (t.fingerId != 0) continue;
            if (t.phase == engine::TouchPhase::Began) pressedAt_ = t.position;
            if (t.phase != engine::TouchPhase::Ended || reported_) continue;
            const engine::Vector2 drag = t.position - pressedAt_;
            if (drag.magnitude() < 5) continue;
            reported_ = true;
            const bool hit = (drag - engine::Vector2(100, 300)).magnitude() < 60;
            engine::RunReport::Append("attempts", {{"stage", 1},
                                                   {"barsReached", {0}},
                                                   {"result", hit ? "success" : "failure"},
                                                   {"reason", hit ? "goal" : "outOfBounds"},
                                                   {"flightTime", engine::Time::frameCount()},
                                                   {"coins", engine::Random::Range(0, 1000)}});
        }
    }
    static void Reflect(engine::TypeBuilder<ReportingStage>&) {}

private:
    engine::Vector2 pressedAt_;
    bool reported_ = false;
};
RAGSWING_REGISTER_COMPONENT(ReportingStage)

}  // namespace solve_test

namespace {

using namespace solve;

class GameEvaluatorTest : public testing::Test {
protected:
    void SetUp() override {
        ragswing::AppOptions process;
        process.dataDir = (dir / "data").string();
        process.logLevel = "error";
        std::string error;
        ASSERT_TRUE(ragswing::PrepareProcess(process, error)) << error;
        std::ofstream(scene) << R"({"objects": [{"name": "Stage",
                                     "components": [{"type": "ReportingStage"}]}]})";
        settings.scene = scene.string();
        settings.maxSeconds = 20;
    }
    engine::test::TestDir dir;
    std::filesystem::path scene = dir / "Stand-in.scene.json";
    GameEvaluatorSettings settings;
};

TEST_F(GameEvaluatorTest, AnAttemptIsTheScriptPlayedInTheGameAndTheReportReadBack) {
    GameEvaluator game(settings);
    const Outcome hit = game.Evaluate({1, 0, {{95, 310}}, 42});
    ASSERT_TRUE(hit.attempt) << hit.problem;
    EXPECT_TRUE(hit.attempt->success);
    // The drag presses at 4 s and lifts half a second later: frame 270 of 1/60 s frames.
    EXPECT_NEAR(hit.attempt->flightTime, 270, 2);
    EXPECT_EQ(game.Evaluate({1, 0, {{95, 310}}, 42}).attempt->coins, hit.attempt->coins)
        << "the same seed, the same run";

    const Outcome miss = game.Evaluate({1, 0, {{-200, 50}}, 42});
    ASSERT_TRUE(miss.attempt) << miss.problem;
    EXPECT_FALSE(miss.attempt->success);

    // A stage the game does not play: the run goes to its time limit and reports nothing.
    const Outcome none = game.Evaluate({2, 0, {{95, 310}}, 42});
    EXPECT_FALSE(none.attempt);
    EXPECT_EQ(none.problem, "the run report has no attempt of stage 2");
}

TEST_F(GameEvaluatorTest, GamesSideBySideGiveTheAnswersOfOneAtATime) {
    GameEvaluator game(settings);
    SearchSettings s;
    s.drags.minWidth = -250;  // on this range, (125, 300) on the grid clears it, so refinement
    s.drags.maxWidth = 250;   // runs too
    s.drags.maxHeight = 600;
    s.grid = 5;
    s.refineRounds = 1;
    s.seed = 5;
    auto solve = [&](int jobs) {
        WorkerPool pool(jobs);
        return SolveStage(1, game, pool, s);
    };
    const StageResult one = solve(1), four = solve(4);
    ASSERT_TRUE(one.cleared) << one.problem;
    EXPECT_GT(one.attempts, 25) << "the grid, then refinement around (125, 300)";
    ASSERT_EQ(one.bars.size(), four.bars.size());
    const auto &a = one.bars[0].tried, &b = four.bars[0].tried;
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // A drag of no length is a tap: the stand-in reports nothing for it.
        ASSERT_EQ(bool(a[i].outcome.attempt), (a[i].drag != Drag{0, 0})) << "candidate " << i;
        ASSERT_EQ(bool(b[i].outcome.attempt), bool(a[i].outcome.attempt)) << "candidate " << i;
        if (a[i].outcome.attempt) {
            EXPECT_EQ(ToJson(*a[i].outcome.attempt), ToJson(*b[i].outcome.attempt))
                << "candidate " << i;
        }
    }
    EXPECT_EQ(one.drags, four.drags);
}

}  // namespace
