// ragswing: the game executable. Parses the options, sets up the engine's services, builds the
// content (the game, or a scene given with --scene) and runs the engine's frame loop in a window,
// offscreen or headless, then writes the run report.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AppModules.h"
#include "app/AppOptions.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/RunReport.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/math/Random.h"
#include "engine/runner/RunLoop.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SqlitePreferences.h"

using namespace engine;

namespace {

/// Seconds of game time a run without a display plays when no limit is given.
constexpr double kDemoSeconds = 8.0;

bool DisplayPresent() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool WriteReport(const std::string& path, const RunResult& run, const char* mode) {
    nlohmann::json& r = RunReport::Data();
    r["frames"] = run.frames;
    r["gameSeconds"] = Time::timeAsDouble();
    r["wallSeconds"] = run.wallSeconds;
    r["mode"] = mode;
    r["end"] = RunEndName(run.ended);
    if (!Paths::WriteFileAtomic(path, r.dump(2) + "\n")) {
        std::fprintf(stderr, "ragswing: cannot write the report %s\n", path.c_str());
        return false;
    }
    return true;
}

int Run(ragswing::AppOptions o) {
    if (auto level = Log::ParseLevel(o.logLevel)) Log::SetLevel(*level);
    if (!o.dataDir.empty()) Paths::SetDataDir(o.dataDir);
    // Progress, preferences and logs live there: a run that cannot keep them does not start.
    if (std::string error; !Paths::PrepareDataDir(error)) {
        std::fprintf(stderr, "ragswing: %s\n", error.c_str());
        return 1;
    }
    Log::OpenFile();
    if (!Settings::LoadDefault()) {
        std::fprintf(stderr,
                     "ragswing: the settings are incomplete (the log above names each key)\n");
        return 1;
    }
    // Without a display a plain run becomes a short headless demo; a picture asked for is still
    // drawn, offscreen.
    const bool demo = !o.headless && !o.offscreen && o.screenshot.empty() && !DisplayPresent();
    if (demo) {
        o.headless = true;
        if (!o.seconds && !o.frames) o.seconds = kDemoSeconds;
        std::printf("ragswing: no display found; playing a %.0f s headless demo run\n",
                    o.seconds.value_or(0));
    }

    // The modules outlive the runtime: the scene's teardown may still reach their sound device.
    ragswing::AppModules modules;
    RuntimeSettings rs;
    rs.headless = o.headless;
    Runtime runtime(rs);
    // The run's own state: its preferences file and its random stream belong to the runtime.
    auto prefs = SqlitePreferences::OpenDefault();
    if (!prefs->IsPersistent()) {
        std::fprintf(stderr,
                     "ragswing: cannot keep the player's progress in %s (the log says why)\n",
                     prefs->File().c_str());
        return 1;
    }
    PlayerPrefs::Install(std::move(prefs));
    Random::InitState(o.seed.value_or(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
    if (!o.script.empty()) {
        auto script = ScriptedTouches::LoadFile(o.script);
        if (!script) {
            std::fprintf(stderr,
                         "ragswing: cannot use the touch script %s (the log names the problem)\n",
                         o.script.c_str());
            return 1;
        }
        runtime.AdoptSystem(std::move(script));
    }
    runtime.EmplaceSystem<InputSystem>();

    modules.Install(runtime);
    RunOptions run;
    run.headless = o.headless;
    run.window.width = o.width;
    run.window.height = o.height;
    run.window.offscreen = o.offscreen;
    run.maxFrames = o.frames;
    run.maxGameSeconds = o.seconds;
    run.screenshotPath = o.screenshot;
    run.contentName = ragswing::AppModules::SceneFile(o);
    std::string error;
    run.onStart = [&](RunContext& view) { return modules.Start(view, o, error); };
    const RunResult result = RunLoop(runtime, run);
    modules.Finish();
    if (result.ended == RunEnd::NoWindow || result.ended == RunEnd::StartFailed) {
        std::fprintf(stderr, "ragswing: %s\n", (error.empty() ? result.error : error).c_str());
        return 1;
    }

    const char* mode =
        demo ? "demo" : (o.headless ? "headless" : (o.offscreen ? "offscreen" : "window"));
    if (o.headless) {
        std::printf("ragswing: %ld frames, %.2f s of game time in %.2f s (%s)\n", result.frames,
                    Time::timeAsDouble(), result.wallSeconds, mode);
        modules.PrintSummary();
    }
    bool ok = true;
    if (!o.screenshot.empty() && !result.screenshotWritten) {
        std::fprintf(stderr, "ragswing: %s\n", result.error.c_str());
        ok = false;
    }
    if (!o.report.empty()) ok = WriteReport(o.report, result, mode) && ok;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    ragswing::ParseResult parsed = ragswing::ParseOptions(argc, argv);
    if (parsed.outcome == ragswing::ParseOutcome::ExitOk) {
        std::fputs(parsed.message.c_str(), stdout);
        return 0;
    }
    if (parsed.outcome == ragswing::ParseOutcome::ExitBadOptions) {
        std::fprintf(stderr, "%s\n", parsed.message.c_str());
        return 2;
    }
    try {
        return Run(parsed.options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ragswing: fatal error: %s\n", e.what());
        return 1;
    }
}
