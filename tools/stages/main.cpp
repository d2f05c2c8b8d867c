// ragswing-stages: the stages as a whole, for the people who make them.
//
//   ragswing-stages sheet --out FILE.png [--ease REPORT] [--stage N ...] [--columns C]
//                         [--jobs J] [--grid G] [--frames F] [--data-dir D]
//
// sheet: a contact sheet of every stage's lobby view (each rendered offscreen in this process,
// as a new player sees it), an act to a row, with the stage's number, name and ease under its
// picture (ContactSheet.h). The ease is read from a solver report (`ragswing-solve --all --out
// REPORT`) with --ease, or found here by the solver's search (minutes; --jobs worlds side by
// side, --grid points a side). --stage limits the sheet to the stages given.
//
// Exit codes: 0 the sheet is written with a picture of every stage, 1 a stage gave no picture,
// the report or the table could not be read or the sheet not written, 2 bad usage.

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "tools/common/Picture.h"
#include "tools/common/ScratchDir.h"
#include "tools/common/StageTable.h"
#include "tools/common/ToolCli.h"
#include "tools/ragswing-solve/GameEvaluator.h"
#include "tools/ragswing-solve/Search.h"
#include "tools/ragswing-solve/SolveReport.h"
#include "tools/stages/ContactSheet.h"
#include "tools/stages/LobbyView.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTool = "ragswing-stages";
/// What a red frame on the sheet means.
constexpr const char* kCurveWords =
    "; in red: a stage that breaks the curve (each act harder stage by stage, each act starting "
    "easier than the last)";

struct SheetRequest {
    std::string out, ease, dataDir, logLevel = "error";
    std::vector<int> stages;
    int columns = 5, jobs = 0, grid = 21;
    long frames = 90;
};

void Say(const std::string& line) {
    std::printf("%s: %s\n", kTool, line.c_str());
    std::fflush(stdout);
}

/// Each stage's ease by the solver's search, one stage after another.
std::map<int, tool_stages::StageEase> SolveEase(const std::vector<tool_stages::StageRow>& rows,
                                                const SheetRequest& r) {
    solve::SearchSettings search;
    search.grid = r.grid;
    solve::GameEvaluatorSettings game;
    game.drags = search.drags;
    solve::GameEvaluator evaluator(game);
    solve::WorkerPool pool(r.jobs);
    std::map<int, tool_stages::StageEase> ease;
    for (const tool_stages::StageRow& row : rows) {
        const solve::StageResult result = solve::SolveStage(row.no, evaluator, pool, search);
        ease[row.no] = {row, result.clearFraction, result.cleared};
        Say(fmt::format("stage {}: ease {}{}", row.no, tool_stages::EasePercent(result.clearFraction),
                        result.cleared ? "" : " (cannot be cleared)"));
    }
    return ease;
}

int Sheet(const SheetRequest& r) {
    std::string error;
    tool_common::ScratchDir scratch;
    if (!scratch.Make(kTool, error)) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
        return 1;
    }
    ragswing::AppOptions process;
    process.logLevel = r.logLevel;
    process.dataDir = r.dataDir.empty() ? (scratch.path() / "data").string() : r.dataDir;
    std::vector<tool_stages::StageRow> rows;
    if (ragswing::PrepareProcess(process, error)) rows = tool_stages::ReadStageTable(error);
    if (rows.empty()) {
        std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
        return 1;
    }
    for (int n : r.stages)
        if (std::none_of(rows.begin(), rows.end(), [n](const auto& row) { return row.no == n; })) {
            std::fprintf(stderr, "%s: --stage %d: the stage table has no stage %d\n", kTool, n, n);
            return 1;
        }
    if (!r.stages.empty())
        std::erase_if(rows, [&](const auto& row) {
            return std::find(r.stages.begin(), r.stages.end(), row.no) == r.stages.end();
        });

    stages::SheetLayout layout;
    layout.columns = r.columns;
    std::map<int, tool_stages::StageEase> ease;
    if (!r.ease.empty()) {
        const auto reported = solve::EaseFromReport(r.ease, error);
        if (!reported) {
            std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
            return 1;
        }
        for (const solve::ReportedEase& e : *reported)
            for (const auto& row : rows)
                if (row.no == e.stage) ease[e.stage] = {row, e.ease, e.cleared};
        layout.subtitle = "ease: the share of the solver's drags that clear the stage, from " +
                          fs::path(r.ease).filename().string() + kCurveWords;
    } else {
        Say(fmt::format("solving {} stage{} for their ease", rows.size(), rows.size() == 1 ? "" : "s"));
        ease = SolveEase(rows, r);
        layout.subtitle = fmt::format(
            "ease: the share of the solver's {} x {} grid of drags that clears the stage{}", r.grid,
            r.grid, kCurveWords);
    }

    std::vector<stages::SheetStage> cells;
    std::vector<int> missing;
    stages::LobbyViewSettings view;
    view.frames = r.frames;
    view.scratch = scratch.path();
    for (const tool_stages::StageRow& row : rows) {
        stages::SheetStage cell{row, std::nullopt, {}};
        if (auto it = ease.find(row.no); it != ease.end()) cell.ease = it->second;
        cell.lobby = stages::LobbyView(row.no, view, error);
        if (cell.lobby.empty()) {
            missing.push_back(row.no);
            std::fprintf(stderr, "%s: stage %d: no lobby picture: %s\n", kTool, row.no,
                         error.c_str());
        }
        cells.push_back(std::move(cell));
    }
    tool_picture::TextPen pen;
    if (!stages::ContactSheet(cells, layout, pen).Write(r.out, error)) {
        std::fprintf(stderr, "%s: cannot write the sheet %s: %s\n", kTool, r.out.c_str(),
                     error.c_str());
        return 1;
    }
    Say(fmt::format("the sheet of {} stage{} is in {}", cells.size(), cells.size() == 1 ? "" : "s",
                    r.out));
    return missing.empty() ? 0 : 1;
}

int Run(int argc, char** argv) {
    CLI::App app{"The game's stages as a whole.", kTool};
    SheetRequest r;
    CLI::App* sheet =
        app.add_subcommand("sheet", "A contact sheet of every stage's lobby view (PNG)");
    sheet->add_option("--out", r.out, "Write the sheet to FILE (PNG)")->required();
    sheet->add_option("--ease", r.ease, "Take each stage's ease from this solver report")
        ->check(CLI::ExistingFile);
    sheet->add_option("--stage", r.stages, "Only these stages (repeat for more)")
        ->check(CLI::Range(1, 99999));
    sheet->add_option("--columns", r.columns, "Pictures a row (default 5)")
        ->check(CLI::Range(1, 20));
    sheet->add_option("--jobs", r.jobs, "Without --ease: worlds side by side (default: cores)")
        ->check(CLI::Range(1, 1024));
    sheet->add_option("--grid", r.grid, "Without --ease: the search's points a side (default 21)")
        ->check(CLI::Range(2, 41));
    sheet->add_option("--frames", r.frames, "Frames before each picture (default 90)")
        ->check(CLI::Range(1, 100000));
    sheet->add_option("--data-dir", r.dataDir,
                      "The runs' data folder (default: a fresh one, removed at the end)");
    sheet->add_option("--log-level", r.logLevel, "The game's log: trace ... off (default error)")
        ->check(CLI::IsMember({"trace", "debug", "info", "warning", "warn", "error", "off"},
                              CLI::ignore_case));
    if (auto code = tool_cli::Parse(app, argc, argv)) return *code;
    if (!tool_cli::WritableFileName(r.out))
        return tool_cli::Usage(app, "--out: give a PNG file in a folder that exists");
    return Sheet(r);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: fatal error: %s\n", kTool, e.what());
        return 1;
    }
}
