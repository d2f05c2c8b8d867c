#pragma once
// The game's difficulty curve, read off each stage's ease (the share of the solver's grid of
// drags that clears it, 0 to 1): within an act every stage is harder than the one before it, and
// every act starts easier than the last stage of the act before, so a player gets a breather
// after each act. A bonus stage closes each act as a reward: it need only be clearable, and the
// curve runs past it (the next act is compared with the act's last stage that is not a bonus).
//
//   std::vector<tool_stages::StageEase> curve = ...;       // in table order
//   for (const auto& p : tool_stages::CurveProblems(curve)) std::puts(p.message.c_str());

#include <string>
#include <vector>

#include "tools/common/StageTable.h"

namespace tool_stages {

struct StageEase {
    StageRow row;
    double ease = 0;      ///< 0 to 1
    bool cleared = true;  ///< false: the solver found no clear (the ease is 0)
};

/// A stage that breaks the curve, and why in words.
struct CurveProblem {
    int stage = 0;  ///< the stage that should be harder (or, starting an act, easier)
    std::string message;
};

/// Where `stages` (in table order) break the curve; empty when they follow it. A stage the
/// solver cannot clear is a problem of its own.
std::vector<CurveProblem> CurveProblems(const std::vector<StageEase>& stages);

/// "26%": an ease as a whole percent, halves to even.
std::string EasePercent(double ease);

}  // namespace tool_stages
