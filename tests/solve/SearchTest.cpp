// The search for the drags that clear a stage, on synthetic landscapes with a known best: the grid
// and its refinement find the best, bar by bar; a stage that cannot be cleared or is never played
// says why; and the same seed gives the same answer on one worker and on four.

#include <gtest/gtest.h>

#include <cmath>

#include "tools/ragswing-solve/LandscapeEvaluator.h"
#include "tools/ragswing-solve/Search.h"

namespace {

using namespace solve;
using Bar = LandscapeEvaluator::Bar;

/// The landscapes below are drawn on a range wider than the game's: width -250..250, height
/// 0..600 pixels.
SearchSettings WideRange() {
    SearchSettings s;
    s.drags.minWidth = -250;
    s.drags.maxWidth = 250;
    s.drags.maxHeight = 600;
    return s;
}

float Distance(Drag a, Drag b) {
    return std::hypot(a.width - b.width, a.height - b.height);
}

TEST(Search, GridAndRefinementFindTheKnownBest) {
    struct Case {
        const char* what;
        std::vector<Bar> bars;
    };
    // A range of width -250..250, height 0..600 pixels and a 7x7 grid (83 by 100 apart).
    const Case cases[] = {
        {"between grid points", {{{37, 412}, 90}}},
        {"at the range's edge", {{{250, 5}, 80}}},
        {"a target barely wider than the grid's gaps", {{{-130, 150}, 65}}},
        {"two bars", {{{-80, 200}, 70}, {{150, 480}, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LandscapeEvaluator landscape({{1, c.bars, 0}});
        WorkerPool pool(4);
        const SearchSettings s = WideRange();
        const StageResult r = SolveStage(1, landscape, pool, s);
        ASSERT_TRUE(r.cleared) << r.problem;
        ASSERT_EQ(r.drags.size(), c.bars.size());
        for (size_t i = 0; i < c.bars.size(); ++i) {
            // Four rounds from the grid end 5 by 6 pixels apart: the best lies within about one.
            EXPECT_LE(Distance(r.drags[i], c.bars[i].target), 5.0f) << "bar " << i;
            const BarSearch& bar = r.bars[i];
            float nearestOnGrid = 1e9f;
            for (int k = 0; k < bar.gridCount; ++k)
                nearestOnGrid =
                    std::min(nearestOnGrid, Distance(bar.tried[k].drag, c.bars[i].target));
            EXPECT_LT(Distance(r.drags[i], c.bars[i].target), nearestOnGrid)
                << "refinement came no nearer than the grid";
        }
        EXPECT_EQ(r.best->barsReached.size(), c.bars.size());
    }
}

TEST(Search, AStageThatCannotBeClearedSaysWhereItStops) {
    struct Case {
        const char* what;
        std::vector<LandscapeEvaluator::Stage> landscape;
        bool played;
        int attempts;
        const char* problem;
    };
    const Case cases[] = {
        {"out of reach",
         {{1, {{{900, 100}, 30}}, 0}},
         true,
         49,
         "no drag from bar 0 reaches a later bar or the goal"},
        // The first bar is passed (and refined), the second never.
        {"second bar out of reach",
         {{1, {{{0, 300}, 80}, {{0, 2000}, 30}}, 0}},
         true,
         81 + 49,
         "no drag from bar 1 reaches a later bar or the goal"},
        {"no such stage",
         {{2, {{{0, 300}, 80}}, 0}},
         false,
         49,
         "not one of 49 runs reported an attempt of it (the run report has no \"attempts\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LandscapeEvaluator landscape(c.landscape);
        WorkerPool pool(2);
        const StageResult r = SolveStage(1, landscape, pool, WideRange());
        EXPECT_FALSE(r.cleared);
        EXPECT_EQ(r.played, c.played);
        EXPECT_EQ(r.attempts, c.attempts);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.clearFraction, 0);
    }
}

TEST(Search, TheSameSeedGivesTheSameAnswerOnOneAndOnFourJobs) {
    // Targets that move with each attempt's seed, and attempts that end out of order.
    LandscapeEvaluator landscape(
        {{1, {{{60, 300}, 120}}, 25}, {2, {{{-100, 250}, 90}, {{120, 420}, 70}}, 25}});
    landscape.waitMicros = 300;
    auto solve = [&](int jobs, uint32_t seed) {
        WorkerPool pool(jobs);
        SearchSettings s = WideRange();
        s.seed = seed;
        std::vector<StageResult> out;
        for (int stage : {1, 2}) out.push_back(SolveStage(stage, landscape, pool, s));
        return out;
    };
    const std::vector<StageResult> one = solve(1, 7), four = solve(4, 7), otherSeed = solve(4, 8);
    for (size_t st = 0; st < one.size(); ++st) {
        SCOPED_TRACE("stage " + std::to_string(st + 1));
        ASSERT_TRUE(one[st].cleared);
        ASSERT_EQ(one[st].bars.size(), four[st].bars.size());
        EXPECT_EQ(one[st].drags, four[st].drags);
        EXPECT_EQ(one[st].seed, four[st].seed);
        for (size_t b = 0; b < one[st].bars.size(); ++b) {
            const auto &x = one[st].bars[b].tried, &y = four[st].bars[b].tried;
            ASSERT_EQ(x.size(), y.size());
            for (size_t i = 0; i < x.size(); ++i) {
                EXPECT_EQ(x[i].drag, y[i].drag) << "candidate " << i;
                EXPECT_EQ(x[i].seed, y[i].seed) << "candidate " << i;
                ASSERT_EQ(bool(x[i].outcome.attempt), bool(y[i].outcome.attempt));
                if (x[i].outcome.attempt) {
                    EXPECT_EQ(ToJson(*x[i].outcome.attempt), ToJson(*y[i].outcome.attempt))
                        << "candidate " << i;
                }
            }
        }
        // The seed reaches the attempts: another seed moves the noisy targets.
        EXPECT_NE(one[st].bars[0].tried[0].seed, otherSeed[st].bars[0].tried[0].seed);
    }
}

TEST(WorkerPool, RunsEveryTaskOnceAndPassesOnATasksException) {
    for (int jobs : {1, 4}) {
        SCOPED_TRACE(jobs);
        WorkerPool pool(jobs);
        std::vector<int> runs(200, 0);
        EXPECT_THROW(pool.Run(200,
                              [&](int i) {
                                  ++runs[size_t(i)];
                                  if (i == 37) throw std::runtime_error("a task failed");
                              }),
                     std::runtime_error);
        EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 200) << "the batch still ran whole";
        pool.Run(3, [&](int i) { runs[size_t(i)] = 5; });  // the pool works on after it
        EXPECT_EQ(runs[2], 5);
    }
}

}  // namespace
