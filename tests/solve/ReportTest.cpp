// The solver's JSON report: each stage says whether it can be cleared, how many attempts it took,
// the share of the grid that clears it and, when played, the best drags with the seed and the
// touch script that replay them; a report read back gives the cleared stages' drags (the soak
// replays them), and a file that is not a report is named with the field.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/input/ScriptedTouches.h"
#include "tests/base/TestDir.h"
#include "tools/ragswing-solve/LandscapeEvaluator.h"
#include "tools/ragswing-solve/SolveReport.h"

namespace {

using namespace solve;
using nlohmann::json;

std::vector<StageResult> SolveThree() {
    // Stage 1 clears in two drags, stage 2 is out of reach, stage 3 is not in the landscape.
    LandscapeEvaluator landscape(
        {{1, {{{40, 100}, 40}, {{110, 250}, 40}}, 0}, {2, {{{900, 100}, 30}}, 0}});
    WorkerPool pool(2);
    std::vector<StageResult> out;
    for (int stage : {1, 2, 3}) out.push_back(SolveStage(stage, landscape, pool, {}));
    return out;
}

TEST(SolveReport, EachStageSaysWhetherItClearsAndHowToReplayIt) {
    const std::vector<StageResult> results = SolveThree();
    DragScriptSettings drags;
    const json report = ReportJson({7, 2, 7, 4, "landscape test.json", 1.5}, results, drags);
    EXPECT_EQ(report["stagesTried"], 3);
    EXPECT_EQ(report["stagesCleared"], 1);
    EXPECT_EQ(report["seed"], 7);
    ASSERT_EQ(report["stages"].size(), 3u);
    const bool cleared[] = {true, false, false}, played[] = {true, true, false};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("stage " + std::to_string(i + 1));
        const json& s = report["stages"][i];
        EXPECT_EQ(s["stage"], i + 1);
        EXPECT_EQ(s["cleared"], cleared[i]);
        EXPECT_EQ(s["played"], played[i]);
        EXPECT_EQ(s["attempts"], results[i].attempts);
        ASSERT_TRUE(s["clearFraction"].is_number());
        EXPECT_GE(s["clearFraction"].get<double>(), 0);
        EXPECT_LE(s["clearFraction"].get<double>(), 1);
        EXPECT_EQ(s["clearFraction"].get<double>() > 0, cleared[i]);
        EXPECT_TRUE(s["wallSeconds"].is_number());
        ASSERT_FALSE(s["bars"].empty());
        for (const json& bar : s["bars"]) {
            EXPECT_TRUE(bar["bar"].is_number_integer());
            EXPECT_TRUE(bar["attempts"].is_number_integer());
            EXPECT_TRUE(bar["passFraction"].is_number());
        }
        EXPECT_EQ(s.contains("problem"), !cleared[i]);
        EXPECT_EQ(s.contains("bestScript"), played[i]);
        if (!played[i]) continue;
        EXPECT_TRUE(s["seed"].is_number_unsigned());
        EXPECT_EQ(s["bestDrags"].size(), results[i].drags.size());
        EXPECT_EQ(s["bestAttempt"]["result"], cleared[i] ? "success" : "failure");
        // The script is one `ragswing --script` plays: a tap and one drag per best drag.
        const auto events = engine::ScriptedTouches::Parse(s["bestScript"].dump(), "best.json");
        ASSERT_TRUE(events);
        EXPECT_EQ(
            std::count_if(events->begin(), events->end(), [](const auto& e) { return e.isDrag; }),
            long(results[i].drags.size()));
    }
    EXPECT_EQ(report["stages"][1]["bestDrags"].size(), 1u) << "the best try of a stage not cleared";
}

TEST(SolveReport, AReportReadBackGivesTheClearedStagesDrags) {
    engine::test::TestDir dir;
    const std::vector<StageResult> results = SolveThree();
    const std::string file = (dir / "report.json").string();
    std::ofstream(file) << ReportJson({}, results, {}).dump(2);
    std::string error;
    const auto solutions = SolutionsFromReport(file, error);
    ASSERT_TRUE(solutions) << error;
    ASSERT_EQ(solutions->size(), 1u);
    EXPECT_EQ((*solutions)[0].stage, 1);
    EXPECT_EQ((*solutions)[0].seed, results[0].seed);
    EXPECT_EQ((*solutions)[0].drags, results[0].drags);

    struct Bad {
        const char* text;
        std::string error;
    };
    const Bad bad[] = {
        {"[]", file + ": not a solver report (expected an object with a list \"stages\")"},
        {R"({"stages": [{"cleared": "yes"}]})",
         file + ": stages[0].cleared: expected true or false"},
        {R"({"stages": [{"cleared": true, "stage": 1, "seed": 5, "bestDrags": [{"width": 1}]}]})",
         file + ": stages[0].bestDrags: expected {\"width\": pixels, \"height\": pixels}"},
        {R"({"stages": [{"cleared": true, "stage": 1, "seed": -5, "bestDrags": []}]})",
         file + ": stages[0].seed: expected a whole number"},
    };
    for (const Bad& b : bad) {
        std::ofstream(file) << b.text;
        EXPECT_FALSE(SolutionsFromReport(file, error)) << b.text;
        EXPECT_EQ(error, b.error);
    }
}

}  // namespace
