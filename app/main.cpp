// ragswing: the game executable. Parses the options, sets up the process, plays one run of the
// content (the game, or a scene given with --scene) in a window, offscreen or headless
// (app/GameRun.h, shared with the tools that play the game), then writes the run report.

#include <cstdio>
#include <cstdlib>

#include "app/AppOptions.h"
#include "app/GameRun.h"
#include "engine/base/Paths.h"

using namespace engine;

namespace {

/// Seconds of game time a run without a display plays when no limit is given.
constexpr double kDemoSeconds = 8.0;

bool DisplayPresent() {
#ifdef __EMSCRIPTEN__
    return true;  // a web page always has its canvas
#else
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
#endif
}

int Run(ragswing::AppOptions o) {
    std::string error;
    if (!ragswing::PrepareProcess(o, error)) {
        std::fprintf(stderr, "ragswing: %s\n", error.c_str());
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

    ragswing::GameRunSetup setup;
    setup.printSummary = o.headless;
    setup.mode = demo ? "demo" : (o.headless ? "headless" : (o.offscreen ? "offscreen" : "window"));
    const ragswing::GameRunResult result = ragswing::RunGame(o, std::move(setup));
    if (!result.error.empty()) std::fprintf(stderr, "ragswing: %s\n", result.error.c_str());
    if (!result.ran) return 1;
    if (o.stage) {
        // The stage's flow reports each attempt it plays; a run without one never reached it.
        const auto attempts = result.report.find("attempts");
        if (attempts == result.report.end() || attempts->empty())
            std::fprintf(stderr, "ragswing: --stage %d: the run played no attempt of stage %d\n",
                         *o.stage, *o.stage);
    }
    bool ok = result.error.empty();
    if (!o.report.empty() && !Paths::WriteFileAtomic(o.report, result.report.dump(2) + "\n")) {
        std::fprintf(stderr, "ragswing: cannot write the report %s\n", o.report.c_str());
        ok = false;
    }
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
