// ragswing-solve: the stage solver for the people who make the game's stages.
//
//   ragswing-solve --stage N [--jobs J] [--seed S] [--out FILE] [--script-out FILE] [--video FILE]
//   ragswing-solve --all [--jobs J] [--seed S] [--out FILE] [--plot FILE.png]
//   ragswing-solve --plot FILE.png --from REPORT
//   ragswing-solve --soak RUNS [--stage N] [--scripts-from REPORT] [--max-growth MB]
//
// Plays a stage headless, from each bar a search over drags (a coarse grid over the drag's width
// and height in screen pixels, then refinement around the best), several worlds side by side on
// threads, and says whether the stage can be cleared and with which drags: a touch script that
// `ragswing --headless --stage N --seed S --script FILE` replays. --all solves every stage of the
// stage table (a progress bar on a terminal) and --out writes the JSON report (SolveReport.h).
// --all then says where the stages' ease breaks the difficulty curve (tools/common/EaseCurve.h),
// and --plot draws it as a chart (EaseChart.h); with --from a report's ease is drawn without
// solving anything.
// The answer is the same for the same --seed whatever --jobs is. --video replays the best throw
// offscreen and writes it as an H.264 MP4 clip, as `ragswing --replay FILE --video FILE` does.
//
// --soak plays RUNS attempts with random drags (and a report's best drags) one after another and
// compares the resident memory after the first round with the end (scripts/soak).
//
// Exit codes: 0 every stage asked for can be cleared (the soak's memory stayed flat), 1 a stage
// cannot be cleared or was never played, or a fatal error, 2 bad usage.

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "tools/common/EaseCurve.h"
#include "tools/common/ScratchDir.h"
#include "tools/common/StageTable.h"
#include "tools/common/ToolCli.h"
#include "tools/ragswing-solve/EaseChart.h"
#include "tools/ragswing-solve/GameEvaluator.h"
#include "tools/ragswing-solve/LandscapeEvaluator.h"
#include "tools/ragswing-solve/Search.h"
#include "tools/ragswing-solve/Soak.h"
#include "tools/ragswing-solve/SolveReport.h"

namespace fs = std::filesystem;
using namespace solve;

namespace {

constexpr const char* kTool = "ragswing-solve";

/// A bar of stages and attempts on stderr, only when stderr is a terminal, redrawn at most ten
/// times a second from whichever worker finished an attempt.
class ProgressBar {
public:
    ProgressBar(bool shown, int stages) : shown_(shown), stages_(stages) {}

    void StageDone() {
        ++stagesDone_;
        Draw(true);
    }
    void Attempt() {
        ++attempts_;
        Draw(false);
    }
    /// Clears the bar so a line can be printed in its place.
    void Clear() {
        std::lock_guard lock(mutex_);
        if (shown_) std::fputs("\r\033[K", stderr);
    }

private:
    void Draw(bool always) {
        if (!shown_) return;
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        if (!always && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        constexpr int kWidth = 30;
        const int filled = stages_ ? kWidth * stagesDone_ / stages_ : kWidth;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        std::fprintf(stderr, "\r\033[K%s: [%s%s] %d/%d stages, %d attempts, %.0f s", kTool,
                     std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(kWidth - filled), '.').c_str(), stagesDone_.load(), stages_,
                     attempts_.load(), seconds);
        std::fflush(stderr);
    }

    bool shown_;
    int stages_;
    std::atomic<int> stagesDone_{0}, attempts_{0};
    std::mutex mutex_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now(), last_{};
};

std::string Percent(double fraction) {
    return fmt::format("{:.0f}%", fraction * 100);
}

/// One line on how a stage went.
std::string StageLine(const StageResult& r) {
    const int coins = r.best ? r.best->coins : 0, keys = r.best ? r.best->keys : 0;
    if (r.cleared)
        return fmt::format(
            "stage {} can be cleared: {} drag{}, {} attempts, {} of the last bar's grid clears "
            "it, the best throw collects {} coin{} and {} key{}, {:.1f} s",
            r.stage, r.drags.size(), r.drags.size() == 1 ? "" : "s", r.attempts,
            Percent(r.clearFraction), coins, coins == 1 ? "" : "s", keys, keys == 1 ? "" : "s",
            r.wallSeconds);
    if (!r.played)
        return fmt::format("stage {} is not played by the game: {}; {:.1f} s", r.stage, r.problem,
                           r.wallSeconds);
    return fmt::format("stage {} cannot be cleared: {} ({} attempts, {:.1f} s)", r.stage, r.problem,
                       r.attempts, r.wallSeconds);
}

bool WriteText(const std::string& path, const std::string& text) {
    if (engine::Paths::WriteFileAtomic(path, text)) return true;
    std::fprintf(stderr, "%s: cannot write %s\n", kTool, path.c_str());
    return false;
}

/// The best throw of `r` replayed offscreen into the video `file` as a new player who agreed to
/// the terms (the search's player), until its result screen; false (said on stderr) on failure.
bool WriteVideo(const StageResult& r, const DragScriptSettings& drags, const std::string& file) {
    ragswing::AppOptions o;
    o.offscreen = true;
    o.untilResult = true;
    o.seed = r.seed;
    o.stage = r.stage;
    o.video = file;
    ragswing::GameRunSetup setup;
    setup.touches =
        std::make_unique<engine::ScriptedTouches>(DragEvents(r.drags, drags), drags.screen);
    setup.preferences = AgreedNewPlayer();
    setup.mode = "offscreen";
    const ragswing::GameRunResult run = ragswing::RunGame(o, std::move(setup));
    if (!run.ran || !run.error.empty()) {
        std::fprintf(stderr, "%s: the video of stage %d: %s\n", kTool, r.stage,
                     run.error.empty() ? "the replay did not run" : run.error.c_str());
        return false;
    }
    std::printf("%s: video %s: %ld frames at %d fps, %.1f s to read back and encode\n", kTool,
                file.c_str(), run.run.videoFrames, ragswing::AppOptions::VIDEO_FPS,
                run.run.videoSeconds);
    return true;
}

/// What the command line asked for.
struct Request {
    int stage = 0;  ///< 0: not given
    bool all = false;
    int soakRuns = 0;  ///< 0: no soak
    int jobs = 0;
    unsigned seed = 1;
    std::string out, scriptOut, video, landscape, scriptsFrom, dataDir, logLevel = "error";
    std::string plot, from;  ///< --plot's picture, --from's report
    double maxGrowthMiB = 64;
    SearchSettings search;
    GameEvaluatorSettings game;
};

/// Parses argv into `r`; the exit code to return at once, or nothing to go on.
std::optional<int> ParseRequest(int argc, char** argv, Request& r) {
    CLI::App app{"Plays the game's stages headless and searches for the drags that clear them.",
                 kTool};
    auto* stageOption = app.add_option("--stage", r.stage,
                                       "Solve this stage (with --soak: its random drags' stage)")
                            ->check(CLI::Range(1, 99999));
    app.add_flag("--all", r.all, "Solve every stage of the stage table");
    auto* soakOption =
        app.add_option("--soak", r.soakRuns, "Play RUNS attempts and watch the memory")
            ->check(CLI::Range(1, 1000000));
    app.add_option("--jobs", r.jobs, "Worlds side by side on threads (default: the core count)")
        ->check(CLI::Range(1, 1024));
    app.add_option("--seed", r.seed, "Seed of the search (default 1)");
    auto* outOption = app.add_option("--out", r.out, "Write the JSON report to FILE");
    auto* scriptOutOption =
        app.add_option("--script-out", r.scriptOut, "Write the best drags' touch script to FILE");
    auto* videoOption = app.add_option(
        "--video", r.video, "Write the best throw, replayed offscreen, to FILE as an MP4 video");
    // The tool searches finer than the search's own default: a stage that teaches the throw is
    // cleared by a few percent of all drags, which a 7 by 7 grid can step over.
    r.search.grid = 21;
    app.add_option("--grid", r.search.grid, "Grid points per side of the coarse search (default 21)")
        ->check(CLI::Range(2, 41));
    app.add_option("--refine", r.search.refineRounds, "Rounds of refinement (default 4)")
        ->check(CLI::Range(0, 12));
    app.add_option("--max-seconds", r.game.maxSeconds,
                   "Game seconds an attempt may take (default 40)")
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--landscape", r.landscape,
                   "Play a synthetic landscape file instead of the game (tests, benchmarks)")
        ->check(CLI::ExistingFile);
    auto* scriptsFromOption =
        app.add_option("--scripts-from", r.scriptsFrom,
                       "With --soak: replay this report's best drags every other run")
            ->check(CLI::ExistingFile);
    app.add_option("--max-growth", r.maxGrowthMiB,
                   "With --soak: MiB the resident memory may grow (default 64)")
        ->check(CLI::Range(0.0, 1e6));
    auto* plotOption = app.add_option(
        "--plot", r.plot, "With --all or --from: draw each stage's ease as a chart (PNG) in FILE");
    auto* fromOption =
        app.add_option("--from", r.from, "With --plot: draw this report's ease, solving nothing")
            ->check(CLI::ExistingFile);
    app.add_option("--data-dir", r.dataDir,
                   "The runs' data folder (default: a fresh one, removed at the end)");
    app.add_option("--log-level", r.logLevel, "The game's log: trace ... off (default error)")
        ->check(CLI::IsMember({"trace", "debug", "info", "warning", "warn", "error", "off"},
                              CLI::ignore_case));
    if (auto code = tool_cli::Parse(app, argc, argv)) return code;
    const bool soak = bool(*soakOption);
    if (*fromOption) {
        if (!*plotOption) return tool_cli::Usage(app, "--from goes with --plot");
        if (*stageOption || r.all || soak)
            return tool_cli::Usage(app, "--plot --from draws a report; give no stage to solve");
    } else if (int(bool(*stageOption) && !soak) + int(r.all) + int(soak) != 1) {
        return tool_cli::Usage(app, "give one of --stage N, --all or --soak RUNS");
    }
    if (*plotOption) {
        if (!r.all && !*fromOption) return tool_cli::Usage(app, "--plot goes with --all or --from");
        if (!tool_cli::WritableFileName(r.plot))
            return tool_cli::Usage(app, "--plot: give a PNG file in a folder that exists");
    }
    if (*scriptOutOption && (!*stageOption || soak))
        return tool_cli::Usage(app, "--script-out goes with --stage");
    if (*videoOption && (!*stageOption || soak))
        return tool_cli::Usage(app, "--video goes with --stage");
    if (*videoOption && !r.landscape.empty())
        return tool_cli::Usage(app, "--video plays the game; leave out --landscape");
    if (*videoOption) {
        // Said now rather than after the search: the video is written last.
        std::error_code ec;
        const fs::path folder = fs::path(r.video).parent_path();
        if (r.video.empty() || fs::is_directory(r.video, ec))
            return tool_cli::Usage(app, "--video: give a file name");
        if (!folder.empty() && !fs::is_directory(folder, ec))
            return tool_cli::Usage(app,
                                   "--video: the folder " + folder.string() + " does not exist");
    }
    if (*scriptsFromOption && !soak) return tool_cli::Usage(app, "--scripts-from goes with --soak");
    if (*outOption && soak) return tool_cli::Usage(app, "--out goes with --stage or --all");
    r.search.seed = r.seed;
    r.game.drags = r.search.drags;
    return std::nullopt;
}

/// Says where the curve breaks, and draws the chart when --plot asks; false when the chart could
/// not be written.
bool ShowCurve(const Request& request, const std::vector<tool_stages::StageEase>& curve) {
    const auto problems = tool_stages::CurveProblems(curve);
    if (problems.empty())
        std::printf("%s: the curve holds: each act falls and starts easier than the last\n",
                    kTool);
    for (const auto& p : problems) std::printf("%s: the curve breaks: %s\n", kTool, p.message.c_str());
    if (request.plot.empty()) return true;
    tool_picture::TextPen pen;
    std::string error;
    if (!EaseChart(curve, pen).Write(request.plot, error)) {
        std::fprintf(stderr, "%s: cannot write the chart %s: %s\n", kTool, request.plot.c_str(),
                     error.c_str());
        return false;
    }
    std::printf("%s: the ease chart is in %s\n", kTool, request.plot.c_str());
    return true;
}

/// The curve of the table's stages (in table order) from each stage's ease; a stage of the
/// table that `ease` lacks is left out, and one that is not in the table joins after them.
std::vector<tool_stages::StageEase> Curve(const std::vector<tool_stages::StageRow>& rows,
                                          const std::vector<ReportedEase>& ease) {
    std::vector<tool_stages::StageEase> curve;
    for (const tool_stages::StageRow& row : rows)
        for (const ReportedEase& e : ease)
            if (e.stage == row.no) curve.push_back({row, e.ease, e.cleared});
    for (const ReportedEase& e : ease)
        if (std::none_of(rows.begin(), rows.end(), [&](const auto& r) { return r.no == e.stage; }))
            curve.push_back({{e.stage, "", "", false, rows.empty() ? 1 : rows.back().act}, e.ease,
                             e.cleared});
    return curve;
}

/// Plays the soak's runs and says what the memory did; 1 when it grew too much.
int RunSoak(const Request& request, int stage, AttemptEvaluator& evaluator, WorkerPool& pool) {
    SoakSettings s;
    s.runs = request.soakRuns;
    s.stage = stage;
    s.seed = request.seed;
    s.drags = request.search.drags;
    if (!request.scriptsFrom.empty()) {
        std::string error;
        auto solutions = SolutionsFromReport(request.scriptsFrom, error);
        if (!solutions) {
            std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
            return 1;
        }
        s.solutions = std::move(*solutions);
    }
    std::printf("%s: soak of %d runs on %d workers (%zu solved stages replayed)\n", kTool, s.runs,
                pool.jobs(), s.solutions.size());
    std::fflush(stdout);
    const SoakResult r = Soak(evaluator, pool, s);
    const double startMiB = r.rssStartKiB / 1024.0, endMiB = r.rssEndKiB / 1024.0;
    std::printf(
        "%s: resident memory %.0f MiB after the first %d runs, %.0f MiB after %d (%+.0f MiB)\n",
        kTool, startMiB, std::min(pool.jobs(), r.runs), endMiB, r.runs, endMiB - startMiB);
    if (r.attemptsReported == 0)
        std::printf(
            "%s: no run reported an attempt: the game played none of the stages asked for, so "
            "the runs were of the main scene\n",
            kTool);
    else
        std::printf("%s: %d of %d runs reported an attempt\n", kTool, r.attemptsReported, r.runs);
    if (endMiB - startMiB > request.maxGrowthMiB) {
        std::fprintf(stderr, "%s: the resident memory grew by %.0f MiB, more than %.0f MiB\n",
                     kTool, endMiB - startMiB, request.maxGrowthMiB);
        return 1;
    }
    return 0;
}

/// Solves `stages` one after another, printing a line each (and, for one stage, its script);
/// 1 when one cannot be cleared or a file could not be written.
int RunSearch(const Request& request, const std::vector<tool_stages::StageRow>& rows,
              const std::vector<int>& stages, AttemptEvaluator& evaluator, WorkerPool& pool) {
    const auto start = std::chrono::steady_clock::now();
    ProgressBar bar(request.all && ::isatty(STDERR_FILENO), int(stages.size()));
    std::vector<StageResult> results;
    int cleared = 0;
    for (int n : stages) {
        results.push_back(SolveStage(n, evaluator, pool, request.search, [&] { bar.Attempt(); }));
        const StageResult& r = results.back();
        cleared += r.cleared;
        bar.Clear();
        std::printf("%s: %s\n", kTool, StageLine(r).c_str());
        std::fflush(stdout);
        bar.StageDone();
    }
    bar.Clear();

    bool written = true;
    const DragScriptSettings& drags = request.search.drags;
    if (!request.all && results.front().cleared) {
        const StageResult& r = results.front();
        const std::string script = DragScriptText(r.drags, drags);
        std::printf(
            "%s: replay: ragswing --headless --stage %d --seed %u --script FILE (on a data folder "
            "whose player has agreed to the terms) with this script:\n%s",
            kTool, r.stage, r.seed, script.c_str());
        if (!request.scriptOut.empty()) written = WriteText(request.scriptOut, script);
        if (!request.video.empty()) written = WriteVideo(r, drags, request.video) && written;
    }
    if (request.all) {
        std::printf("%s: %d of %zu stages can be cleared\n", kTool, cleared, results.size());
        std::vector<ReportedEase> ease;
        for (const StageResult& r : results) ease.push_back({r.stage, r.cleared, r.clearFraction});
        written = ShowCurve(request, Curve(rows, ease)) && written;
    }
    if (!request.out.empty()) {
        ReportHeader h;
        h.seed = request.seed;
        h.jobs = pool.jobs();
        h.grid = request.search.grid;
        h.refineRounds = request.search.refineRounds;
        h.evaluator = request.landscape.empty() ? "game" : "landscape " + request.landscape;
        h.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        written = WriteText(request.out, ReportJson(h, results, drags).dump(2) + "\n") && written;
    }
    return cleared == int(results.size()) && written ? 0 : 1;
}

int Solve(int argc, char** argv) {
    Request request;
    if (auto code = ParseRequest(argc, argv, request)) return *code;
    std::string error;
    if (!request.from.empty()) {
        const auto ease = EaseFromReport(request.from, error);
        std::vector<tool_stages::StageRow> rows;
        if (ease) rows = tool_stages::ReadStageTable(error);
        if (!ease || rows.empty()) {
            std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
            return 1;
        }
        return ShowCurve(request, Curve(rows, *ease)) ? 0 : 1;
    }

    // The evaluator: a synthetic landscape, or the game in this process.
    std::unique_ptr<AttemptEvaluator> evaluator;
    std::vector<int> stages;
    std::vector<tool_stages::StageRow> rows;
    tool_common::ScratchDir scratch;
    if (!request.landscape.empty()) {
        auto l = LandscapeEvaluator::LoadFile(request.landscape, error);
        if (l) {
            stages = l->Stages();
            for (int n : stages) rows.push_back({n, "", "", false, 1});
            evaluator = std::make_unique<LandscapeEvaluator>(std::move(*l));
        }
    } else {
        ragswing::AppOptions process;
        process.logLevel = request.logLevel;
        process.dataDir = request.dataDir;
        if (request.dataDir.empty() && scratch.Make("ragswing-solve", error))
            process.dataDir = scratch.path().string();
        if (error.empty() && ragswing::PrepareProcess(process, error) && request.all) {
            rows = tool_stages::ReadStageTable(error);
            for (const auto& row : rows) stages.push_back(row.no);
        }
        evaluator = std::make_unique<GameEvaluator>(request.game);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
        return 1;
    }
    if (!request.all) stages = {request.stage > 0 ? request.stage : 1};
    WorkerPool pool(request.jobs);
    return request.soakRuns > 0 ? RunSoak(request, stages.front(), *evaluator, pool)
                                : RunSearch(request, rows, stages, *evaluator, pool);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Solve(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: fatal error: %s\n", kTool, e.what());
        return 1;
    }
}
