#pragma once
// The solver's JSON report (`ragswing-solve --out FILE`): per stage whether it can be cleared, the
// attempts tried, the share of the grid's drags that clear it (the stage's ease), the coins and
// keys the best throw collects, the best drags with the seed that replays them and their touch
// script, and the wall time.
//
//   {"tool": "ragswing-solve", "seed": 1, "jobs": 15, "grid": 7, "refineRounds": 4,
//    "evaluator": "game", "stagesTried": 15, "stagesCleared": 14, "wallSeconds": 95.2,
//    "stages": [{"stage": 1, "cleared": true, "played": true, "attempts": 81,
//                "clearFraction": 0.18, "wallSeconds": 4.1, "coins": 20, "keys": 1,
//                "seed": 2755231,
//                "bestDrags": [{"width": 125, "height": 350}],
//                "bestAttempt": {...the game's attempt...},
//                "bars": [{"bar": 0, "attempts": 81, "passFraction": 0.18}],
//                "bestScript": {...a touch script...}}, ...]}
//
// A stage not cleared says why in "problem".

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/ragswing-solve/Search.h"

namespace solve {

/// What the report says of the run as a whole.
struct ReportHeader {
    uint32_t seed = 1;
    int jobs = 1;
    int grid = 7;
    int refineRounds = 4;
    std::string evaluator;  ///< "game", or "landscape FILE"
    double wallSeconds = 0;
};

nlohmann::json StageJson(const StageResult& result, const DragScriptSettings& drags);
nlohmann::json ReportJson(const ReportHeader& header, const std::vector<StageResult>& stages,
                          const DragScriptSettings& drags);

/// A cleared stage's best drags from a report, for replaying.
struct ReportedSolution {
    int stage = 0;
    uint32_t seed = 0;
    std::vector<Drag> drags;
};

/// A stage's ease as a report gives it.
struct ReportedEase {
    int stage = 0;
    bool cleared = false;
    double ease = 0;  ///< "clearFraction", 0 to 1
};

/// Every stage of a report file, in its order; nullopt with `error` naming the file and field.
std::optional<std::vector<ReportedEase>> EaseFromReport(const std::string& path,
                                                        std::string& error);

/// The cleared stages of a report file; nullopt with `error` naming the file and field.
std::optional<std::vector<ReportedSolution>> SolutionsFromReport(const std::string& path,
                                                                 std::string& error);

}  // namespace solve
