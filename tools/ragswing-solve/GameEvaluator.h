#pragma once
// The real game as the solver's evaluator: each attempt is one headless run of the game in this
// process, set up as `ragswing --headless --stage N --seed S` sets it up (app/GameRun.h) with the
// attempt's touch script and a new player's preferences in memory, on the worker thread that
// asks. The run ends as soon as the game reports the attempt, or at the time limit.
//
// The process must be prepared first (ragswing::PrepareProcess: data folder, log, settings).

#include <memory>
#include <string>

#include "engine/storage/Preferences.h"

#include "tools/ragswing-solve/Evaluator.h"

namespace solve {

struct GameEvaluatorSettings {
    /// Game seconds an attempt may take before the run is cut (it then reports nothing).
    double maxSeconds = 40;
    DragScriptSettings drags;
    /// The scene file to run; empty runs the game's main scene.
    std::string scene;
};

/// The preferences of a new player who has agreed to the terms, in memory: the agreement popup
/// does not stand between a run and its stage. Needs the settings (the save's key).
std::unique_ptr<engine::MemoryPreferences> AgreedNewPlayer();

class GameEvaluator final : public AttemptEvaluator {
public:
    explicit GameEvaluator(GameEvaluatorSettings settings) : settings_(std::move(settings)) {}
    Outcome Evaluate(const AttemptPlan& plan) override;

private:
    GameEvaluatorSettings settings_;
};

}  // namespace solve
