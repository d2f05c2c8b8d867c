// The difficulty curve the stage tools check: acts close at each bonus stage; within an act each
// stage is harder than the one before, each act starts easier than the last stage of the one
// before, bonus stages stay off the curve, and a stage that cannot be cleared is named.

#include <gtest/gtest.h>

#include "tools/common/EaseCurve.h"
#include "tools/common/StageTable.h"

namespace {

using namespace tool_stages;

TEST(StageActs, EachActEndsWithItsBonusStage) {
    std::vector<StageRow> rows;
    for (int no = 1; no <= 8; ++no) rows.push_back({no, "", "", no == 3 || no == 5});
    AssignActs(rows);
    const int acts[] = {1, 1, 1, 2, 2, 3, 3, 3};
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].act, acts[i]) << "stage " << i + 1;
}

/// Stages 1.. in order: each {ease in percent, bonus}; acts by the bonus stages.
std::vector<StageEase> Curve(std::initializer_list<std::pair<double, bool>> stages) {
    std::vector<StageRow> rows;
    for (const auto& [ease, bonus] : stages) rows.push_back({int(rows.size()) + 1, "", "", bonus});
    AssignActs(rows);
    std::vector<StageEase> out;
    size_t i = 0;
    for (const auto& [ease, bonus] : stages) out.push_back({rows[i++], ease / 100});
    return out;
}

TEST(EaseCurve, ActsFallAndEachStartsEasierThanTheLastOfTheActBefore) {
    struct Case {
        const char* what;
        std::vector<StageEase> curve;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"follows", Curve({{30, 0}, {20, 0}, {10, 0}, {50, 1}, {25, 0}, {15, 0}, {30, 1}}), {}},
        {"a stage easier than the one before",
         Curve({{30, 0}, {31, 0}, {10, 0}, {50, 1}}),
         {"stage 2 (31%) is not harder than stage 1 (30%) before it in act 1"}},
        {"as easy as the one before", Curve({{30, 0}, {30, 0}}),
         {"stage 2 (30%) is not harder than stage 1 (30%) before it in act 1"}},
        // The bonus stage at the act's end is skipped: the next act starts above stage 2.
        {"an act starting no easier than the last",
         Curve({{30, 0}, {12, 0}, {50, 1}, {12, 0}}),
         {"act 2 starts at stage 4 (12%), not easier than stage 2 (12%) at the end of act 1"}},
        {"a bonus stage harder than the stages around it",
         Curve({{30, 0}, {20, 0}, {1, 1}, {25, 0}}),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        for (const CurveProblem& p : CurveProblems(c.curve)) problems.push_back(p.message);
        EXPECT_EQ(problems, c.problems);
    }
}

TEST(EaseCurve, AStageThatCannotBeClearedIsNamedAndTheCurveGoesOnPastIt) {
    std::vector<StageEase> curve = Curve({{30, 0}, {0, 0}, {20, 0}});
    curve[1].cleared = false;
    const auto problems = CurveProblems(curve);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].stage, 2);
    EXPECT_EQ(problems[0].message, "stage 2 cannot be cleared");
    EXPECT_EQ(EasePercent(0.125), "12%") << "halves to even";
    EXPECT_EQ(EasePercent(0.135), "14%");
}

}  // namespace
