#pragma once
// What the search asks of the game: play one planned attempt at a stage and say how it went.
// GameEvaluator plays the real game in-process; LandscapeEvaluator a synthetic landscape with a
// known best (tests, benchmarks of the search).

#include <cstdint>
#include <vector>

#include "tools/ragswing-solve/Attempt.h"
#include "tools/ragswing-solve/DragScript.h"

namespace solve {

struct AttemptPlan {
    int stage = 1;
    int bar = 0;              ///< the bar the last drag is made from
    std::vector<Drag> drags;  ///< one per bar in the order they are made; the last is tried
    uint32_t seed = 0;        ///< the run's random seed
};

class AttemptEvaluator {
public:
    virtual ~AttemptEvaluator() = default;
    /// Plays one attempt. Called from several worker threads at once: what one call does is
    /// never seen by another.
    virtual Outcome Evaluate(const AttemptPlan& plan) = 0;
};

/// The random seed of one attempt, from the search's seed, the stage, the bar and the
/// candidate's index in that bar's search: the same attempt gets the same seed whichever worker
/// plays it and whenever.
uint32_t AttemptSeed(uint32_t seed, int stage, int bar, int candidate);

}  // namespace solve
