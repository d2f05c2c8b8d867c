#pragma once
// The search for a drag that clears a stage, bar by bar: from the bar the character hangs from,
// a coarse grid over the drag's width and height, then rounds of refinement around the best
// drag so far, each at half the spacing of the last. The best drag from a bar that reaches a
// later bar is kept, and the search goes on from there with the drags before it replayed first,
// until a drag clears the stage or none gets any further.
//
// Attempts of one round run side by side on the worker pool; each is seeded from the search's
// seed, the stage, the bar and its index, and results are read by index, so a search gives the
// same answer whatever the number of workers.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/ragswing-solve/Evaluator.h"
#include "tools/ragswing-solve/WorkerPool.h"

namespace solve {

struct SearchSettings {
    int grid = 7;          ///< grid points per side (width and height), 2 or more
    int refineRounds = 4;  ///< rounds around the best drag, each at half the last spacing
    int maxBars = 8;       ///< drags made before a stage counts as not cleared
    uint32_t seed = 1;
    DragScriptSettings drags;  ///< the range searched and how drags become touches
};

/// One drag tried from a bar.
struct Candidate {
    int index = 0;  ///< in its bar's search: the grid row by row (width fastest), then each round
    Drag drag;
    uint32_t seed = 0;
    Outcome outcome;
};

/// The search from one bar.
struct BarSearch {
    int bar = 0;
    std::vector<Candidate> tried;  ///< by index
    int gridCount = 0;             ///< the first gridCount tried are the coarse grid
    int best = -1;                 ///< index of the best in `tried`
    int gridPasses = 0;            ///< grid drags that reached a later bar or cleared the stage
    int gridClears = 0;            ///< grid drags that cleared the stage
};

struct StageResult {
    int stage = 0;
    bool cleared = false;
    /// False when no run reported any attempt of the stage: the game has no such stage to play.
    bool played = false;
    std::vector<BarSearch> bars;  ///< one per drag made, in order
    /// The best drag from each bar in order, and the seed of the last one's attempt: together
    /// they replay the best attempt exactly.
    std::vector<Drag> drags;
    uint32_t seed = 0;
    std::optional<Attempt> best;  ///< the best attempt from the last bar searched
    int attempts = 0;
    /// Of the last bar's grid drags, the share that cleared the stage (0 to 1).
    double clearFraction = 0;
    double wallSeconds = 0;
    std::string problem;  ///< why the stage was not cleared
};

/// The coarse grid over the settings' range, row by row with the width fastest.
std::vector<Drag> GridDrags(const SearchSettings& settings);

/// Searches `stage`. `onAttempt` (optional) is called after each attempt, on the worker that
/// played it.
StageResult SolveStage(int stage, AttemptEvaluator& evaluator, WorkerPool& pool,
                       const SearchSettings& settings, const std::function<void()>& onAttempt = {});

}  // namespace solve
