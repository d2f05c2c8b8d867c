// ragswing: the game executable. Parses the options, sets up the engine's services, builds the
// content (the game, or a scene given with --scene) and runs the frame loop in a window or
// headless, then writes the run report.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

bool WriteReport(const std::string& path, long frames, double wallSeconds, const char* mode) {
    nlohmann::json& r = RunReport::Data();
    r["frames"] = frames;
    r["gameSeconds"] = Time::timeAsDouble();
    r["wallSeconds"] = wallSeconds;
    r["mode"] = mode;
    if (!Paths::WriteFileAtomic(path, r.dump(2) + "\n")) {
        std::fprintf(stderr, "ragswing: cannot write the report %s\n", path.c_str());
        return false;
    }
    return true;
}

int Run(ragswing::AppOptions o) {
    if (auto level = Log::ParseLevel(o.logLevel)) Log::SetLevel(*level);
    if (!o.dataDir.empty()) Paths::SetDataDir(o.dataDir);
    Log::OpenFile();
    if (!Settings::LoadDefault()) {
        std::fprintf(stderr,
                     "ragswing: the settings are incomplete (the log above names each key)\n");
        return 1;
    }
    const bool demo = !o.headless && !o.offscreen && !DisplayPresent();
    if (demo) {
        o.headless = true;
        if (!o.seconds && !o.frames) o.seconds = kDemoSeconds;
        std::printf("ragswing: no display found; playing a %.0f s headless demo run\n",
                    o.seconds.value_or(0));
    }
    const bool rendering = !o.headless;

    RuntimeSettings rs;
    rs.headless = !rendering;
    // Held by pointer: it must end before the modules (the window's GL context) do.
    auto runtimeOwner = std::make_unique<Runtime>(rs);
    Runtime& runtime = *runtimeOwner;
    // The run's own state: its preferences file and its random stream belong to the runtime.
    PlayerPrefs::Install(SqlitePreferences::OpenDefault());
    Random::InitState(o.seed.value_or(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
    Input::SetScreenSize(Vector2(static_cast<float>(o.width), static_cast<float>(o.height)));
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

    ragswing::AppModules modules;
    std::string error;
    if (!modules.Start(runtime, o, error)) {
        std::fprintf(stderr, "ragswing: %s\n", error.c_str());
        runtimeOwner.reset();
        return 1;
    }

    const auto wallStart = std::chrono::steady_clock::now();
    long frames = 0;
    const float headlessFrame = 1.0f / static_cast<float>(Application::targetFrameRate() > 0
                                                              ? Application::targetFrameRate()
                                                              : 60);
    auto last = std::chrono::steady_clock::now();
    while (!Application::quitRequested()) {
        if (o.frames && frames >= *o.frames) break;
        if (o.seconds && Time::timeAsDouble() + 1e-9 >= *o.seconds) break;
        if (!modules.BeginFrame()) break;  // the window was closed
        float dt = headlessFrame;
        if (rendering && !modules.fixedFrameTime()) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (frames == 0) dt = headlessFrame;
        }
        runtime.Tick(dt);
        modules.EndFrame();
        ++frames;
    }
    Application::NotifyQuitting();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    modules.Finish(o);

    const char* mode =
        demo ? "demo" : (rendering ? (o.offscreen ? "offscreen" : "window") : "headless");
    if (demo || o.headless) {
        std::printf("ragswing: %ld frames, %.2f s of game time in %.2f s (%s)\n", frames,
                    Time::timeAsDouble(), wall, mode);
        modules.PrintSummary();
    }
    const bool reported = o.report.empty() || WriteReport(o.report, frames, wall, mode);
    runtimeOwner.reset();  // scene and systems first, while the GL context still exists
    return reported ? 0 : 1;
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
