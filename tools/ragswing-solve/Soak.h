#pragma once
// The soak: many attempts one after another in this process, the game's runtimes coming and
// going on the worker threads, with random drags (and the solver's best drags when a report is
// given), to show that nothing piles up: the resident memory after the first round of runs and
// after the last should be about the same. Run under the AddressSanitizer build by scripts/soak.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/ragswing-solve/Evaluator.h"
#include "tools/ragswing-solve/SolveReport.h"
#include "tools/ragswing-solve/WorkerPool.h"

namespace solve {

struct SoakSettings {
    int runs = 20;
    int stage = 1;  ///< the stage of the random drags
    uint32_t seed = 1;
    /// Replayed every other run, in turn, when not empty.
    std::vector<ReportedSolution> solutions;
    DragScriptSettings drags;
};

struct SoakResult {
    int runs = 0;
    int attemptsReported = 0;  ///< runs in which the game reported an attempt
    long rssStartKiB = 0;      ///< resident memory after the first round (one run per worker)
    long rssEndKiB = 0;        ///< after the last run
};

/// The process's resident memory now, KiB (0 where /proc does not say).
long ResidentKiB();

/// Plays the soak's runs on `pool`, a round of one run per worker at a time. `onRun` (optional)
/// is called after each run on the worker that played it.
SoakResult Soak(AttemptEvaluator& evaluator, WorkerPool& pool, const SoakSettings& settings,
                const std::function<void()>& onRun = {});

}  // namespace solve
