/*
 * Sets up the process once, then plays runs from options to report. RunGame builds a runtime,
 * gives it preferences, a random stream, touches and systems, and hands the frame loop a callback
 * that loads the content through AppModules. For a replay, ResultWatch follows the run report and
 * the UI step and quits after the result. Once the loop returns, output failures go into the error
 * text and the run's figures join the report. PrepareProcess must come first, since it readies the
 * data folder and settings.
 */
#include "app/GameRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "app/AppModules.h"
#include "app/StageWatch.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/RunReport.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/input/TouchRecorder.h"
#include "engine/math/Random.h"
#include "engine/services/DeviceInfo.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SqlitePreferences.h"
#include "game/ui/UIManager.h"

namespace ragswing {

using namespace engine;

namespace {

/// Ends a replay REPLAY_TAIL_SECONDS of game time after the result screen of its first attempt
/// appears: the goal effect has played and the screen has been seen.
class ResultWatch final : public RuntimeSystem {
public:
    // Works in two phases: it waits for a recorded attempt and the Result step together, then
    // counts down from the game time of that frame.
    void OnFrameEnd() override {
        if (!seen_) {
            const nlohmann::json& report = RunReport::Data();
            const auto attempts = report.find("attempts");
            if (attempts == report.end() || !attempts->is_array() || attempts->empty()) return;
            if (UIManager::instance()->currentStep() != GameStep::Result) return;
            seen_ = true;
            at_ = Time::timeAsDouble();
        }
        // A result at 14.0 s quits at the first frame ending at 16.5 s or later. The small addend
        // admits a frame whose time falls just short through rounding.
        if (Time::timeAsDouble() + 1e-9 >= at_ + AppOptions::REPLAY_TAIL_SECONDS)
            Application::Quit();
    }
    bool seen() const { return seen_; }

private:
    bool seen_ = false;
    double at_ = 0;  ///< game time the result screen appeared, seconds
};

/// The player's saved record for a replay, read without changing it: the replay's clears and
/// coins are never saved. A data folder without a record (or with one that cannot be read,
/// logged) replays as a new player.
std::unique_ptr<IPreferences> ReplayRecord() {
    const std::filesystem::path file = Paths::DataDir() / "prefs.sqlite";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::make_unique<MemoryPreferences>();
    std::string error;
    if (auto copy = SqlitePreferences::ReadOnly(file, error)) return copy;
    Log::Warning("replay: the saved record {} cannot be read ({}); replaying as a new player",
                 file.string(), error);
    return std::make_unique<MemoryPreferences>();
}

}  // namespace

bool PrepareProcess(const AppOptions& o, std::string& error) {
    if (auto level = Log::ParseLevel(o.logLevel)) Log::SetLevel(*level);
    if (!o.dataDir.empty()) Paths::SetDataDir(o.dataDir);
    // Progress, preferences and logs live there: a run that cannot keep them does not start.
    if (!Paths::PrepareDataDir(error)) return false;
    // Opened once the folder exists, as the log file lives in it, and before the settings load, so
    // that their missing keys can reach it.
    Log::OpenFile();
    if (!Settings::LoadDefault()) {
        error = "the settings are incomplete (the log above names each key)";
        return false;
    }
    if (o.offline || Settings::Get().GetFlag("offline", false)) {
        DeviceInfo::SetForcedOffline(true);
        Log::Info("offline: the device reports no network for this run");
    }
    return true;
}

// Returns with ran false when the preferences, the script or the start fail; later failures keep
// ran true and just fill the error.
GameRunResult RunGame(const AppOptions& o, GameRunSetup setup) {
    GameRunResult out;
    // The modules outlive the runtime: the scene's teardown may still reach their sound device.
    AppModules modules;
    RuntimeSettings rs;
    rs.headless = o.headless;
    Runtime runtime(rs);
    // The run's own state: its preferences and its random stream belong to the runtime.
    std::unique_ptr<IPreferences> prefs = std::move(setup.preferences);
    if (!prefs && !o.replay.empty()) prefs = ReplayRecord();
    if (!prefs) {
        auto file = SqlitePreferences::OpenDefault();
        if (!file->IsPersistent()) {
            out.error = "cannot keep the player's progress in " + file->File().string() +
                        " (the log says why)";
            return out;
        }
        prefs = std::move(file);
    }
    PlayerPrefs::Install(std::move(prefs));
    // Without --seed the clock's tick count seeds the stream, so runs differ; a given seed makes
    // its start repeatable.
    Random::InitState(o.seed.value_or(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
    std::unique_ptr<ScriptedTouches> script = std::move(setup.touches);
    // The replay file wins over the script file, and touches from the setup win over both, so no
    // file is read then.
    const std::string& scriptFile = o.replay.empty() ? o.script : o.replay;
    if (!script && !scriptFile.empty()) {
        script = ScriptedTouches::LoadFile(scriptFile);
        if (!script) {
            out.error =
                "cannot use the touch script " + scriptFile + " (the log names the problem)";
            return out;
        }
    }
    if (script) runtime.AdoptSystem(std::move(script));
    // The runtime owns the recorder; the pointer stays usable after the loop because runtime lives
    // until the function returns.
    TouchRecorder* recorder = o.record.empty() ? nullptr : runtime.EmplaceSystem<TouchRecorder>();
    runtime.EmplaceSystem<InputSystem>();

    ResultWatch* resultWatch = o.untilResult ? runtime.EmplaceSystem<ResultWatch>() : nullptr;

    modules.Install(runtime);
    if (o.watch) runtime.EmplaceSystem<StageWatch>();
    if (setup.onRuntime) setup.onRuntime(runtime);
    RunOptions run;
    run.headless = o.headless;
    run.window.width = o.width;
    run.window.height = o.height;
    run.window.offscreen = o.offscreen;
    run.maxFrames = o.frames;
    run.maxGameSeconds = o.seconds;
    // An explicit --seconds replaces this cap, which ends a replay that gets no result.
    if (o.untilResult && !o.seconds) run.maxGameSeconds = AppOptions::REPLAY_MAX_SECONDS;
    run.screenshotPath = o.screenshot;
    run.videoPath = o.video;
    run.videoFps = AppOptions::VIDEO_FPS;
    // A replay's clip starts with the stage's lobby, after the loading screen.
    if (o.untilResult) run.videoFrom = [] { return RunReport::Data().contains("stagesLoaded"); };
    run.contentName = AppModules::SceneFile(o);
    std::string startError;
    // The captured locals outlive the RunLoop call, and the reason for a failed start lands in
    // startError.
    run.onStart = [&](RunContext& view) { return modules.Start(view, o, startError); };
    out.run = RunLoop(runtime, run);
    // Stands before the test below so that it also runs after a failed start, while the runtime
    // still exists.
    modules.Finish();
    // With these two ends nothing was played, so no report is filled; the start's own message is
    // preferred to the loop's.
    if (out.run.ended == RunEnd::NoWindow || out.run.ended == RunEnd::StartFailed) {
        out.error = startError.empty() ? out.run.error : startError;
        return out;
    }
    out.ran = true;

    if (setup.printSummary) {
        std::printf("ragswing: %ld frames, %.2f s of game time in %.2f s (%s)\n", out.run.frames,
                    Time::timeAsDouble(), out.run.wallSeconds, setup.mode.c_str());
        modules.PrintSummary();
    }
    // The first failure found keeps its text: the later tests fill the error if it is still empty.
    if (!o.screenshot.empty() && !out.run.screenshotWritten) out.error = out.run.error;
    if (!o.video.empty() && !out.run.videoWritten && out.error.empty())
        out.error =
            out.run.error.empty() ? "the video " + o.video + " was not written" : out.run.error;
    if (resultWatch && !resultWatch->seen() && out.error.empty())
        out.error = fmt::format("the replay reached no result screen in {:.0f} s of game time",
                                Time::timeAsDouble());
    // WriteFile stands before the empty test, so the touches are written even when an earlier
    // error is already set.
    if (recorder && !recorder->WriteFile(o.record) && out.error.empty())
        out.error = "cannot write the recorded touches to " + o.record;

    nlohmann::json& r = RunReport::Data();
    r["frames"] = out.run.frames;
    r["gameSeconds"] = Time::timeAsDouble();
    r["wallSeconds"] = out.run.wallSeconds;
    r["mode"] = setup.mode;
    r["end"] = RunEndName(out.run.ended);
    // The entry is added for runs that asked for a video, even when writing it failed; "written"
    // tells which.
    if (!o.video.empty())
        r["video"] = {{"file", o.video},
                      {"written", out.run.videoWritten},
                      {"frames", out.run.videoFrames},
                      {"fps", AppOptions::VIDEO_FPS},
                      {"encodeSeconds", out.run.videoSeconds}};
    out.report = r;
    return out;
}

}  // namespace ragswing
