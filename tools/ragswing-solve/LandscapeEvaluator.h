#pragma once
// A synthetic landscape played in place of the game, with a known best: for each stage, one
// target drag per bar. A drag within `radius` pixels of its bar's target reaches the next bar
// (from the last bar: the goal); the nearer the target, the shorter the flight and, at the goal,
// the more coins. `noise` moves the targets by up to that many pixels per axis, drawn from the
// attempt's seed, as the game's random stream moves what a throw meets. Tests and benchmarks of
// the search play it, and `ragswing-solve --landscape FILE` does too.
//
//   {"stages": [
//     {"stage": 1, "bars": [{"width": 120, "height": 340, "radius": 60}]},
//     {"stage": 2, "noise": 4, "bars": [{"width": -80, "height": 200, "radius": 40},
//                                       {"width": 50, "height": 500, "radius": 30}]}]}

#include <optional>
#include <string>
#include <vector>

#include "tools/ragswing-solve/Evaluator.h"

namespace solve {

class LandscapeEvaluator final : public AttemptEvaluator {
public:
    struct Bar {
        Drag target;       ///< pixels
        float radius = 0;  ///< pixels
    };
    struct Stage {
        int stage = 0;
        std::vector<Bar> bars;
        float noise = 0;  ///< pixels
    };

    explicit LandscapeEvaluator(std::vector<Stage> stages) : stages_(std::move(stages)) {}
    /// Reads a landscape file; nullopt with `error` naming the file and the field.
    static std::optional<LandscapeEvaluator> LoadFile(const std::string& path, std::string& error);
    static std::optional<LandscapeEvaluator> Parse(const std::string& text,
                                                   const std::string& fileName, std::string& error);

    /// The stage numbers, in the file's order.
    std::vector<int> Stages() const;
    /// A stage the landscape lacks reports no attempt, as the game does for a stage it lacks.
    Outcome Evaluate(const AttemptPlan& plan) override;

    /// Up to this many microseconds of waiting per attempt, drawn from its seed, so attempts end
    /// out of order (tests of the gathering by index).
    int waitMicros = 0;

private:
    std::vector<Stage> stages_;
};

}  // namespace solve
