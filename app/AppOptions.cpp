#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "engine/base/Log.h"

namespace ragswing {

ParseResult ParseOptions(int argc, const char* const* argv) {
    ParseResult result;
    AppOptions& o = result.options;
    CLI::App app{"Ragswing: swing on the bar, aim with one drag, fly into the goal.", "ragswing"};
    app.add_flag("--headless", o.headless,
                 "Run without a window or GL (simulated clock, as fast as it can)");
    double seconds = 0;
    auto* secOpt = app.add_option("--seconds", seconds, "Quit after S seconds of game time")
                       ->check(CLI::NonNegativeNumber);
    long frames = 0;
    auto* frameOpt =
        app.add_option("--frames", frames, "Quit after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", o.dataDir,
                   "User data folder (preferences, save, caches, logs); also RAGSWING_DATA_DIR");
    unsigned seed = 0;
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random source");
    app.add_option("--script", o.script, "Scripted touches (JSON file)")->check(CLI::ExistingFile);
    app.add_option("--report", o.report, "Write a JSON summary of the run to FILE at exit");
    app.add_option("--log-level", o.logLevel, "trace, debug, info, warning, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warning", "warn", "error", "off"},
                              CLI::ignore_case));
    app.add_option("--scene", o.scene,
                   "Run this scene file (a path, or one below assets/ such as "
                   "Scenes/Sample.scene.json) instead of the game");
    std::string size;
    app.add_option("--size", size, "Window size WxH in pixels (default 540x960)");
    app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG to FILE at exit");
    app.add_flag("--offscreen", o.offscreen, "Render without a window (no display needed)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.outcome = ParseOutcome::ExitOk;
        result.message = app.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.outcome = ParseOutcome::ExitBadOptions;
        result.message =
            std::string("ragswing: ") + e.what() + "\nRun with --help for the options.";
        return result;
    }
    if (*secOpt) o.seconds = seconds;
    if (*frameOpt) o.frames = frames;
    if (*seedOpt) o.seed = seed;
    if (!size.empty()) {
        int w = 0, h = 0;
        char tail = 0;
        if (std::sscanf(size.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 ||
            w > 8192 || h > 8192) {
            result.outcome = ParseOutcome::ExitBadOptions;
            result.message = "ragswing: --size: expected WxH in pixels, e.g. 540x960";
            return result;
        }
        o.width = w;
        o.height = h;
    }
    if (o.headless && !o.screenshot.empty()) {
        result.outcome = ParseOutcome::ExitBadOptions;
        result.message =
            "ragswing: --screenshot needs rendering; use --offscreen instead of --headless";
        return result;
    }
    return result;
}

}  // namespace ragswing
