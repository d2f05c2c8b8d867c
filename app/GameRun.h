#pragma once
// The game's run as the executable sets it up, shared with the tools that play the game in their
// own process (the stage solver plays one run on each of its worker threads at a time): the
// process's set-up once (log, data folder, settings), then per run a runtime with its own
// preferences, random stream and touches, the app's modules, the frame loop and the run report.
//
//   std::string error;
//   if (!ragswing::PrepareProcess(options, error)) ...      // once
//   ragswing::GameRunResult r = ragswing::RunGame(options); // per run, on any thread
//   if (r.ran) ... r.report ...

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AppOptions.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/runner/RunLoop.h"
#include "engine/storage/Preferences.h"

namespace ragswing {

/// Once per process, before any run: the log level, the data folder (created and checked), the
/// log file in it and the settings. False with `error` saying what is wrong (exit code 1).
bool PrepareProcess(const AppOptions& options, std::string& error);

/// What a run takes beyond its options.
struct GameRunSetup {
    /// Touches to play in place of --script's file (a tool's scripts made in memory).
    std::unique_ptr<engine::ScriptedTouches> touches;
    /// The player's preferences; null opens the data folder's file, and a run that cannot keep
    /// the progress there does not start.
    std::unique_ptr<engine::IPreferences> preferences;
    /// Called once the runtime, its input and the modules' systems exist, before the content
    /// loads: a tool adds its own systems.
    std::function<void(engine::Runtime&)> onRuntime;
    /// The headless summary lines on stdout (the executable's headless and demo runs).
    bool printSummary = false;
    /// The report's "mode": headless, offscreen, window or demo.
    std::string mode = "headless";
};

struct GameRunResult {
    /// The frame loop ran (the report is there), even when `error` says something failed after.
    bool ran = false;
    /// What went wrong, for "ragswing: <error>"; empty when all went well.
    std::string error;
    engine::RunResult run;
    /// The run report: what the game and modules added, then frames, game and wall seconds, mode
    /// and how the run ended.
    nlohmann::json report;
};

/// Plays one run on the calling thread as `options` say: a runtime of its own, current on this
/// thread until the run ends. --record's file is written when the loop ends.
GameRunResult RunGame(const AppOptions& options, GameRunSetup setup = {});

}  // namespace ragswing
