/*
 * Compares each cleared stage that is not a bonus with the last such stage before it and words a
 * message wherever the difficulty curve breaks.
 */
#include "tools/common/EaseCurve.h"

#include <fmt/format.h>
#include <cmath>

namespace tool_stages {

std::string EasePercent(double ease) {
    // nearbyint rounds halves to even in the default rounding mode: 0.125 gives 12.5 and then
    // "12%".
    return fmt::format("{:.0f}%", std::nearbyint(ease * 100));
}

std::vector<CurveProblem> CurveProblems(const std::vector<StageEase>& stages) {
    std::vector<CurveProblem> problems;
    const StageEase* previous = nullptr;  // the last stage that is not a bonus
    for (const StageEase& s : stages) {
        if (!s.cleared) {
            problems.push_back({s.row.no, fmt::format("stage {} cannot be cleared", s.row.no)});
            // An uncleared stage is reported once and never becomes previous, so the next one is
            // measured against the stage before it.
            continue;
        }
        if (s.row.bonus) continue;
        if (previous && previous->cleared) {
            const std::string now = EasePercent(s.ease), before = EasePercent(previous->ease);
            // Compares the raw eases, and a tie is a problem too. Within an act, 0.262 after 0.258
            // is reported although both print as 26%.
            if (previous->row.act == s.row.act && s.ease >= previous->ease)
                problems.push_back(
                    {s.row.no, fmt::format("stage {} ({}) is not harder than stage {} ({}) "
                                           "before it in act {}",
                                           s.row.no, now, previous->row.no, before, s.row.act)});
            else if (previous->row.act != s.row.act && s.ease <= previous->ease)
                problems.push_back(
                    {s.row.no, fmt::format("act {} starts at stage {} ({}), not easier than "
                                           "stage {} ({}) at the end of act {}",
                                           s.row.act, s.row.no, now, previous->row.no, before,
                                           previous->row.act)});
        }
        previous = &s;
    }
    return problems;
}

}  // namespace tool_stages
