/*
 * Finds drags that clear a stage by playing a grid of them from one bar, tightening around the
 * best, then repeating from the bar that drag reached. SolveStage runs this loop and carries the
 * chosen drags forward as a prefix, SearchBar handles one bar, and Play gives a batch to the
 * worker pool and then updates the best index. Batches run one after another, since each
 * refinement round is centred on the best result so far. Seeds and tie-breaks depend on candidate
 * indexes, not on which worker finishes first.
 */
#include "tools/ragswing-solve/Search.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace solve {

namespace {

/// Drags are whole pixels, as a finger's are: a script replays them exactly, and refinement
/// ends where the spacing falls below a pixel.
Drag WholePixels(Drag d) {
    return {std::round(d.width), std::round(d.height), d.at};
}

/// Width and height between neighbouring grid points, pixels.
Drag GridSpacing(const SearchSettings& s) {
    // Seven points have six gaps, so a range of 600 pixels gives a spacing of 100. GridDrags
    // applies the same floor of 2, which keeps the divisor at 1 or more; the two must agree for
    // the grid to end at the range's maximum.
    const float steps = float(std::max(s.grid, 2) - 1);
    return {(s.drags.maxWidth - s.drags.minWidth) / steps,
            (s.drags.maxHeight - s.drags.minHeight) / steps};
}

/// Plays `drags` as new candidates of `search` side by side.
void Play(BarSearch& search, int stage, const std::vector<Drag>& prefix,
          const std::vector<Drag>& drags, AttemptEvaluator& evaluator, WorkerPool& pool,
          const SearchSettings& s, const std::function<void()>& onAttempt) {
    const size_t first = search.tried.size();
    // All candidates are appended before the pool starts, because growing the vector could
    // invalidate the references the workers hold. Each worker writes only the outcome of its own
    // entry.
    for (const Drag& d : drags) {
        Candidate c;
        c.index = int(search.tried.size());
        c.drag = d;
        c.seed = AttemptSeed(s.seed, stage, search.bar, c.index);
        search.tried.push_back(c);
    }
    pool.Run(int(drags.size()), [&](int i) {
        Candidate& c = search.tried[first + size_t(i)];
        AttemptPlan plan{stage, search.bar, prefix, c.seed};
        plan.drags.push_back(c.drag);
        c.outcome = evaluator.Evaluate(plan);
        if (onAttempt) onAttempt();
    });
    // The best so far: ties go to the earlier index.
    for (size_t i = first; i < search.tried.size(); ++i)
        if (search.best < 0 ||
            Better(search.tried[i].outcome, search.tried[size_t(search.best)].outcome, search.bar))
            search.best = int(i);
}

/// `at`: when the drags from this bar press (Drag::at).
BarSearch SearchBar(int stage, int bar, const std::vector<Drag>& prefix, double at,
                    AttemptEvaluator& evaluator, WorkerPool& pool, const SearchSettings& s,
                    const std::function<void()>& onAttempt) {
    BarSearch search;
    search.bar = bar;
    std::vector<Drag> grid = GridDrags(s);
    for (Drag& d : grid) d.at = at;
    Play(search, stage, prefix, grid, evaluator, pool, s, onAttempt);
    search.gridCount = int(grid.size());
    // Counted before refinement adds candidates, so the shares describe the evenly spread grid and
    // not the cluster around the best drag. A clear counts as a pass too.
    for (const Candidate& c : search.tried) {
        const int progress = Progress(c.outcome, bar);
        search.gridPasses += progress >= 1;
        search.gridClears += progress == 2;
    }
    // Refinement climbs from a drag that gets somewhere; around one that does not, nothing
    // tells one neighbour from another.
    if (Progress(search.tried[size_t(search.best)].outcome, bar) < 1) return search;
    Drag spacing = GridSpacing(s);
    // From a grid spacing of 100 the rounds use 50, 25, 12.5 and 6.25. A round that finds nothing
    // better keeps its centre and looks closer in. The default settings make at most 49 + 4 * 8 =
    // 81 attempts per bar.
    for (int round = 0; round < s.refineRounds; ++round) {
        spacing = {spacing.width / 2, spacing.height / 2};
        const Drag centre = search.tried[size_t(search.best)].drag;
        std::vector<Drag> ring;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                const Drag d =
                    s.drags.Clamp(WholePixels({centre.width + float(dx) * spacing.width,
                                               centre.height + float(dy) * spacing.height,
                                               centre.at}));
                const auto same = [&](const auto& other) { return other == d; };
                // Clamping at the range's edge, or rounding at a small spacing, can fold
                // neighbours onto each other or onto a drag already played. Dropping them lets an
                // empty ring end the search.
                const bool tried = std::any_of(search.tried.begin(), search.tried.end(),
                                               [&](const Candidate& c) { return c.drag == d; });
                if (!tried && std::none_of(ring.begin(), ring.end(), same)) ring.push_back(d);
            }
        if (ring.empty()) break;  // below a pixel, or held at the range's edge
        Play(search, stage, prefix, ring, evaluator, pool, s, onAttempt);
    }
    return search;
}

}  // namespace

uint32_t AttemptSeed(uint32_t seed, int stage, int bar, int candidate) {
    // splitmix64 over the four numbers: neighbouring candidates get unrelated streams.
    auto mix = [](uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    };
    // Each number is mixed into the hash of those before it, so stage 1 bar 2 and stage 2 bar 1
    // differ. The cast through uint32_t keeps a negative value, such as the soak's bar of -1, to
    // 32 bits.
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (uint64_t part : {uint64_t(seed), uint64_t(uint32_t(stage)), uint64_t(uint32_t(bar)),
                          uint64_t(uint32_t(candidate))})
        h = mix(h + part + 0x9e3779b97f4a7c15ull);
    return uint32_t(h >> 32);
}

std::vector<Drag> GridDrags(const SearchSettings& s) {
    const int n = std::max(s.grid, 2);
    const Drag spacing = GridSpacing(s);
    std::vector<Drag> grid;
    // This order fixes each candidate's index and so its seed: with 7 points a side, index 9 is
    // row 1, column 2.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            grid.push_back(
                s.drags.Clamp(WholePixels({s.drags.minWidth + float(i) * spacing.width,
                                           s.drags.minHeight + float(j) * spacing.height})));
    return grid;
}

StageResult SolveStage(int stage, AttemptEvaluator& evaluator, WorkerPool& pool,
                       const SearchSettings& s, const std::function<void()>& onAttempt) {
    const auto start = std::chrono::steady_clock::now();
    StageResult result;
    result.stage = stage;
    std::vector<Drag> prefix;
    int bar = 0;
    double at = 0;  // the first drag at the settings' time
    for (int made = 0; made < s.maxBars; ++made) {
        result.bars.push_back(SearchBar(stage, bar, prefix, at, evaluator, pool, s, onAttempt));
        const BarSearch& search = result.bars.back();
        result.attempts += int(search.tried.size());
        const Candidate& best = search.tried[size_t(search.best)];
        if (!best.outcome.attempt) {
            // Not one run reported an attempt of the stage from this bar.
            result.problem =
                made == 0 ? fmt::format("not one of {} runs reported an attempt of it ({})",
                                        search.tried.size(), best.outcome.problem)
                          : fmt::format("not one of {} runs from bar {} reported an attempt ({})",
                                        search.tried.size(), bar, best.outcome.problem);
            // After the first bar, the result still holds the drags, seed and best attempt of the
            // bar before.
            break;
        }
        result.played = true;
        prefix.push_back(best.drag);
        result.drags = prefix;
        // One seed serves the whole list, since the attempt that made the last drag also replayed
        // the earlier ones under it.
        result.seed = best.seed;
        result.best = best.outcome.attempt;
        const int progress = Progress(best.outcome, bar);
        if (progress == 2) {
            result.cleared = true;
            // 9 clears among 49 grid drags give 0.18. The divisor is at least 4, as the grid has
            // two or more points a side.
            result.clearFraction = double(search.gridClears) / double(search.gridCount);
            break;
        }
        if (progress == 0) {
            result.problem =
                fmt::format("no drag from bar {} reaches a later bar or the goal", bar);
            break;
        }
        // The next bar comes from the attempt and not from a count of drags, so a throw that
        // passes over a bar is followed correctly. Earlier drags in the prefix keep their own
        // press times.
        bar = best.outcome.attempt->LastBar();
        at = best.outcome.readySeconds + s.drags.reactionSeconds;
        if (made + 1 == s.maxBars)
            result.problem = fmt::format("still not cleared after {} drags", s.maxBars);
    }
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace solve
