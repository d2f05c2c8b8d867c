/*
 * Turns argv into an AppOptions and an outcome, refusing bad values before a run starts.
 * ParseOptions lets CLI11 split the arguments but keeps numbers and the size as text, which
 * ParseNumber and ParseSize then convert, or refuse with an error naming the option and what it
 * accepts. CheckOutputFile tests output paths without creating anything. The first problem found
 * ends the parse, so the caller gets one message. Checks that compare two options come after the
 * parse, and --replay sets two further options last.
 */
#include "app/AppOptions.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

namespace ragswing {

namespace {

namespace fs = std::filesystem;

/// What a number option accepts, said in the words of its refusal.
struct NumberRule {
    const char* expected;  ///< "a whole number of frames": what the option takes
    double min, max;
    bool whole;  ///< integers only
};

// The largest finite double serves as a mark for no upper limit: finite values pass the maximum
// test, and RangeWords compares against it to leave the upper end out of the text.
constexpr double kUnbounded = std::numeric_limits<double>::max();
// The maximum is the largest 32-bit signed integer, so the cast to long in ParseOptions fits even
// where long has 32 bits.
constexpr NumberRule kFrames{"a whole number of frames", 0, 2147483647.0, true};
constexpr NumberRule kSeconds{"a number of seconds", 0, kUnbounded, false};
constexpr NumberRule kSeed{"a whole number", 0, 4294967295.0, true};
constexpr NumberRule kStage{"a stage number", 1, 99999, true};
/// Pixels per side of a window (a GL drawable much larger fails on common drivers).
constexpr int kMinSide = 64, kMaxSide = 8192;

/// The whole of `text` as a number, or nullopt.
std::optional<double> WholeText(std::string_view text, bool whole) {
    if (text.empty()) return std::nullopt;
    if (whole) {
        long long n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        // Success needs the whole text consumed: for "12x" from_chars reads 12 and stops at the x,
        // so the text is refused. Leading spaces and a plus sign are refused too, since from_chars
        // skips neither.
        if (ec == std::errc() && end == text.data() + text.size()) return double(n);
        // Digits beyond long long become an infinity instead of nullopt, so ParseNumber reports
        // 99999999999999999999 as out of range and not as "not a number".
        if (ec == std::errc::result_out_of_range) return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
        return std::nullopt;
    }
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (end != text.data() + text.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return HUGE_VAL;  // 1e999: too large to be finite
    if (ec == std::errc()) return d;
    return std::nullopt;
}

// Ends a refusal with what to type: kStage yields "give a stage number from 1 to 99999", kSeconds
// yields "give a number of seconds, 0 or more".
std::string RangeWords(const NumberRule& r) {
    if (r.max == kUnbounded) return fmt::format("give {}, {:.0f} or more", r.expected, r.min);
    return fmt::format("give {} from {:.0f} to {:.0f}", r.expected, r.min, r.max);
}

/// Parses one number option; on failure fills `error` with what was wrong and what is allowed.
std::optional<double> ParseNumber(const std::string& option, const std::string& text,
                                  const NumberRule& rule, std::string& error) {
    const std::optional<double> value = WholeText(text, rule.whole);
    if (!value) {
        // A second reading as a decimal picks the wording: --frames 2.5 "is not a whole number",
        // while --frames abc "is not a number".
        const auto asDecimal = WholeText(text, false);
        const bool fractional = rule.whole && asDecimal && std::isfinite(*asDecimal);
        error = fmt::format("{}: \"{}\" is not {}; {}", option, text,
                            fractional ? "a whole number" : "a number", RangeWords(rule));
        return std::nullopt;
    }
    // Whole options skip this test because their infinity stands for too many digits, which the
    // range test below reports.
    if (!std::isfinite(*value) && !rule.whole) {
        // nan never ends a run and inf never arrives: no run limit or setting takes them.
        error =
            fmt::format("{}: \"{}\" is not a finite number; {}", option, text, RangeWords(rule));
        return std::nullopt;
    }
    // Both comparisons are false for nan, so it would pass here; the finite test has to come
    // first.
    if (*value < rule.min || *value > rule.max) {
        error = fmt::format("{}: {} is out of range; {}", option, text, RangeWords(rule));
        return std::nullopt;
    }
    return value;
}

/// WxH in pixels, each side within the window limits.
bool ParseSize(const std::string& text, int& width, int& height, std::string& error) {
    const auto x = text.find('x');
    // Takes a side if its digits fill the whole part and fit an int, so "540x960x2" fails on the
    // height part "960x2". A parsed side is written at once, so width may have changed even when
    // ParseSize returns false.
    const auto side = [&](std::string_view part, int& out) {
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return !part.empty() && ec == std::errc() && end == part.data() + part.size();
    };
    // The missing x must be tested first: npos + 1 wraps to 0, so "540" would otherwise be read as
    // 540 for both sides.
    if (x == std::string::npos || !side(std::string_view(text).substr(0, x), width) ||
        !side(std::string_view(text).substr(x + 1), height)) {
        error = fmt::format("--size: \"{}\" is not a size; give WxH in pixels, e.g. 540x960", text);
        return false;
    }
    if (width < kMinSide || height < kMinSide || width > kMaxSide || height > kMaxSide) {
        error = fmt::format("--size: {} is out of range; each side is {} to {} pixels", text,
                            kMinSide, kMaxSide);
        return false;
    }
    return true;
}

/// An output file the run writes at exit: its folder must already exist (the run creates no
/// folders outside the data folder), and it must not be a folder itself.
bool CheckOutputFile(const std::string& option, const std::string& file, std::string& error) {
    std::error_code ec;
    if (file.empty()) {
        error = option + ": the file name is empty";
        return false;
    }
    if (fs::is_directory(file, ec)) {
        error = fmt::format("{}: {} is a folder; give a file name", option, file);
        return false;
    }
    // A bare name such as run.json has an empty parent and means the current folder, so it needs
    // no folder test; for out/run.json the folder out must exist.
    const fs::path folder = fs::path(file).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        error = fmt::format("{}: the folder {} does not exist", option, folder.string());
        return false;
    }
    return true;
}

}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv) {
    ParseResult result;
    AppOptions& o = result.options;
    CLI::App app{"Ragswing: swing on the bar, aim with one drag, fly into the goal.", "ragswing"};
    // Every option is taken once; a repeat is refused below by name instead of by CLI11's count.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // CLI11 copies the option defaults into an option when it is added, so the policy above must
    // be set before the first add call.
    app.add_flag("--headless", o.headless,
                 "Run without a window or GL (simulated clock, as fast as it can)");
    std::string seconds, frames, seed, size;
    // The returned pointer is kept to ask later whether the option was given, which tells an empty
    // value from an absent option.
    auto* secondsOption =
        app.add_option("--seconds", seconds, "Quit after S seconds of game time (0 or more)");
    auto* framesOption = app.add_option("--frames", frames, "Quit after N frames (0 or more)");
    auto* dataOption = app.add_option(
        "--data-dir", o.dataDir,
        "User data folder (preferences, save, caches, logs); also RAGSWING_DATA_DIR");
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random source");
    auto* scriptOption = app.add_option("--script", o.script, "Scripted touches (JSON file)");
    auto* recordOption =
        app.add_option("--record", o.record,
                       "Write the run's touches to FILE at exit, as a script --script plays");
    std::string stage;
    auto* stageOption = app.add_option("--stage", stage, "Play this stage (from 1)");
    auto* reportOption =
        app.add_option("--report", o.report, "Write a JSON summary of the run to FILE at exit");
    app.add_option("--log-level", o.logLevel, "trace, debug, info, warning, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warning", "warn", "error", "off"},
                              CLI::ignore_case));
    app.add_option("--scene", o.scene,
                   "Run this scene file (a path, or one below assets/ such as "
                   "Scenes/Sample.scene.json) instead of the game");
    auto* sizeOption =
        app.add_option("--size", size,
                       fmt::format("Window size WxH in pixels (default 540x960; {} to {} per side)",
                                   kMinSide, kMaxSide));
    auto* screenshotOption =
        app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG to FILE at exit");
    app.add_flag("--offscreen", o.offscreen, "Render without a window (no display needed)");
    app.add_flag("--watch", o.watch,
                 "Reload the current stage, on the same bar, when its prefab or a table file "
                 "changes on disk");
    app.add_flag("--offline", o.offline,
                 "Play as without a network: no ads, no downloads (also the offline setting)");
    auto* replayOption = app.add_option(
        "--replay", o.replay,
        "Replay a touch script offscreen on a copy of the saved record, until the result screen "
        "and the goal effect before it have been shown");
    auto* videoOption =
        app.add_option("--video", o.video,
                       fmt::format("Write the frames drawn to FILE as an H.264 MP4 video, {} fps",
                                   AppOptions::VIDEO_FPS));

    auto refuse = [&](const std::string& message) {
        result.outcome = ParseOutcome::ExitBadOptions;
        result.message = "ragswing: " + message + "\nRun with --help for the options.";
        return result;
    };
    try {
        // CallForHelp derives from ParseError, so its handler has to stand first, or --help would
        // end as a bad option.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.outcome = ParseOutcome::ExitOk;
        result.message = app.help();
        return result;
    } catch (const CLI::ParseError& e) {
        // Leftover arguments are worded here by their first character: --foo is an unknown option,
        // foo an unexpected argument. Other parse errors, such as a missing value, keep CLI11's
        // text.
        const std::vector<std::string> rest = app.remaining();
        if (dynamic_cast<const CLI::ExtrasError*>(&e) && !rest.empty()) {
            const std::string& first = rest.front();
            return refuse(first[0] == '-' ? "unknown option " + first
                                          : "unexpected argument \"" + first + "\"");
        }
        return refuse(e.what());
    }
    // TakeLast lets a repeat through the parse, but count() still tells how often the option was
    // typed. Flags are covered too.
    for (const CLI::Option* option : app.get_options())
        if (option->count() > 1)
            return refuse(option->get_name() + " is given twice; give it once");

    std::string error;
    // An absent number option leaves its optional empty, so a given 0 stays distinct from no
    // limit.
    if (*secondsOption) {
        auto value = ParseNumber("--seconds", seconds, kSeconds, error);
        if (!value) return refuse(error);
        o.seconds = *value;
    }
    if (*framesOption) {
        auto value = ParseNumber("--frames", frames, kFrames, error);
        if (!value) return refuse(error);
        o.frames = long(*value);
    }
    if (*seedOption) {
        auto value = ParseNumber("--seed", seed, kSeed, error);
        if (!value) return refuse(error);
        o.seed = unsigned(*value);
    }
    if (*stageOption) {
        auto value = ParseNumber("--stage", stage, kStage, error);
        if (!value) return refuse(error);
        o.stage = int(*value);
    }
    if (*sizeOption && !ParseSize(size, o.width, o.height, error)) return refuse(error);
    // PrepareProcess treats an empty dataDir as not given, so an empty value would quietly select
    // the default folder.
    if (*dataOption && o.dataDir.empty())
        return refuse(
            "--data-dir: the folder name is empty (leave the option out for the "
            "default folder)");
    if (*scriptOption) {
        std::error_code ec;
        if (!fs::is_regular_file(o.script, ec))
            return refuse(fmt::format("--script: {} is not a file", o.script));
    }
    // Output paths are tested now, so a wrong folder is refused before the run and not at its end.
    if (*reportOption && !CheckOutputFile("--report", o.report, error)) return refuse(error);
    if (*recordOption && !CheckOutputFile("--record", o.record, error)) return refuse(error);
    if (*screenshotOption && !CheckOutputFile("--screenshot", o.screenshot, error))
        return refuse(error);
    if (o.headless && !o.screenshot.empty())
        return refuse("--screenshot needs rendering; use --offscreen instead of --headless");
    if (*videoOption && !CheckOutputFile("--video", o.video, error)) return refuse(error);
    if (o.headless && !o.video.empty())
        return refuse("--video needs rendering; use --offscreen instead of --headless");
    if (*replayOption) {
        if (*scriptOption) return refuse("--replay plays its own script; leave out --script");
        if (o.headless) return refuse("--replay renders offscreen; leave out --headless");
        std::error_code ec;
        if (!fs::is_regular_file(o.replay, ec))
            return refuse(fmt::format("--replay: {} is not a file", o.replay));
        // RunGame passes offscreen to the window settings; untilResult makes it add the
        // ResultWatch, cap the game time and delay the start of the video.
        o.offscreen = true;
        o.untilResult = true;
    }
    return result;
}

}  // namespace ragswing
