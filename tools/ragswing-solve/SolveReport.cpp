/*
 * Writes solver results as JSON and reads them back in two forms, one for ease and one for replay.
 * ReportJson wraps the StageJson of each result with the run's settings and totals, while both
 * readers get the stage list through ReportStages and check fields before using them. A reader
 * stops at the first bad field it meets and returns nothing rather than a partial list. Writer and
 * readers share the key names and the rules for leaving keys out, so a change to one side has to
 * be matched in the other.
 */
#include "tools/ragswing-solve/SolveReport.h"

#include <fmt/format.h>

#include "engine/base/Paths.h"

namespace solve {

using nlohmann::json;

json StageJson(const StageResult& r, const DragScriptSettings& drags) {
    json stage = {{"stage", r.stage},
                  {"cleared", r.cleared},
                  {"played", r.played},
                  {"attempts", r.attempts},
                  {"clearFraction", r.clearFraction},
                  {"wallSeconds", r.wallSeconds}};
    json bars = json::array();
    // Passes are counted over the grid alone, while attempts include refinement: 9 passes among 49
    // grid drags give 0.18 beside 81 attempts.
    for (const BarSearch& b : r.bars)
        bars.push_back({{"bar", b.bar},
                        {"attempts", b.tried.size()},
                        {"passFraction", b.gridCount ? double(b.gridPasses) / b.gridCount : 0.0}});
    stage["bars"] = std::move(bars);
    if (!r.problem.empty()) stage["problem"] = r.problem;
    // A stage that was not played has no seed, drags or script to give, so these keys are absent
    // and a reader has to look at "cleared" or "played" first.
    if (r.played) {
        json best = json::array();
        for (const Drag& d : r.drags) {
            json drag = {{"width", d.width}, {"height", d.height}};
            // A time of 0 is left out, and SolutionsFromReport reads a missing one as 0, so the
            // value survives the round trip.
            if (d.at > 0) drag["at"] = d.at;
            best.push_back(std::move(drag));
        }
        // What the best throw collects: the column stays when the stage has no pickups.
        stage["coins"] = r.best ? r.best->coins : 0;
        stage["keys"] = r.best ? r.best->keys : 0;
        stage["seed"] = r.seed;
        stage["bestDrags"] = std::move(best);
        if (r.best) stage["bestAttempt"] = ToJson(*r.best);
        // The script comes as text and is parsed so that it nests as an object instead of an
        // escaped string. Unlike the parse in ReportStages, this one throws on malformed JSON.
        stage["bestScript"] = json::parse(DragScriptText(r.drags, drags));
    }
    return stage;
}

json ReportJson(const ReportHeader& h, const std::vector<StageResult>& stages,
                const DragScriptSettings& drags) {
    json list = json::array();
    int cleared = 0;
    for (const StageResult& r : stages) {
        list.push_back(StageJson(r, drags));
        cleared += r.cleared;
    }
    return {{"tool", "ragswing-solve"},
            {"seed", h.seed},
            {"jobs", h.jobs},
            {"grid", h.grid},
            {"refineRounds", h.refineRounds},
            {"evaluator", h.evaluator},
            {"stagesTried", stages.size()},
            {"stagesCleared", cleared},
            {"wallSeconds", h.wallSeconds},
            {"stages", std::move(list)}};
}

namespace {

/// The report's list of stages, or null with `error` set.
std::optional<json> ReportStages(const std::string& path, std::string& error) {
    const auto text = engine::Paths::ReadFile(path);
    // An unreadable file becomes a null value and malformed JSON a discarded one, so both end in
    // the one message below. The contains test has to come before the lookup, because indexing a
    // const json with a missing key is undefined.
    const json doc = text ? json::parse(*text, nullptr, false) : json();
    if (!text || doc.is_discarded() || !doc.is_object() || !doc.contains("stages") ||
        !doc["stages"].is_array()) {
        error = path + ": not a solver report (expected an object with a list \"stages\")";
        return std::nullopt;
    }
    // Returns a copy of the list, since doc ends with this function.
    return doc["stages"];
}

}  // namespace

std::optional<std::vector<ReportedEase>> EaseFromReport(const std::string& path,
                                                        std::string& error) {
    const auto stages = ReportStages(path, error);
    if (!stages) return std::nullopt;
    std::vector<ReportedEase> out;
    for (size_t i = 0; i < stages->size(); ++i) {
        const json& s = (*stages)[i];
        auto fail = [&](const char* field, const char* what) {
            error = fmt::format("{}: stages[{}].{}: {}", path, i, field, what);
            return std::nullopt;
        };
        if (!s.is_object()) return fail("", "expected an object");
        ReportedEase e;
        if (!s.contains("stage") || !s["stage"].is_number_integer())
            return fail("stage", "expected a stage number");
        e.stage = s["stage"].get<int>();
        if (!s.contains("cleared") || !s["cleared"].is_boolean())
            return fail("cleared", "expected true or false");
        e.cleared = s["cleared"].get<bool>();
        // The type is tested before the range, because get on a value that is not a number throws.
        if (!s.contains("clearFraction") || !s["clearFraction"].is_number() ||
            s["clearFraction"].get<double>() < 0 || s["clearFraction"].get<double>() > 1)
            return fail("clearFraction", "expected a share from 0 to 1");
        e.ease = s["clearFraction"].get<double>();
        out.push_back(e);
    }
    return out;
}

std::optional<std::vector<ReportedSolution>> SolutionsFromReport(const std::string& path,
                                                                 std::string& error) {
    const auto list = ReportStages(path, error);
    if (!list) return std::nullopt;
    const json& stages = *list;
    std::vector<ReportedSolution> out;
    for (size_t i = 0; i < stages.size(); ++i) {
        const json& s = stages[i];
        auto fail = [&](const char* field, const char* what) {
            error = fmt::format("{}: stages[{}].{}: {}", path, i, field, what);
            return std::nullopt;
        };
        if (!s.is_object()) return fail("", "expected an object");
        const auto cleared = s.find("cleared");
        if (cleared == s.end() || !cleared->is_boolean())
            return fail("cleared", "expected true or false");
        // Skipped before the remaining fields are checked, because a stage that was never played
        // has no "seed" or "bestDrags" and would otherwise fail the whole report.
        if (!cleared->get<bool>()) continue;
        ReportedSolution r;
        if (!s.contains("stage") || !s["stage"].is_number_integer())
            return fail("stage", "expected a stage number");
        r.stage = s["stage"].get<int>();
        // The parser marks whole numbers without a minus sign as unsigned, so -1 and 1.0 are both
        // refused.
        if (!s.contains("seed") || !s["seed"].is_number_unsigned())
            return fail("seed", "expected a whole number");
        r.seed = s["seed"].get<uint32_t>();
        // An empty list is refused because the soak takes the number of drags less one as the bar,
        // which would give -1.
        if (!s.contains("bestDrags") || !s["bestDrags"].is_array() || s["bestDrags"].empty())
            return fail("bestDrags", "expected a list of drags");
        for (const json& d : s["bestDrags"]) {
            if (!d.is_object() || !d.contains("width") || !d["width"].is_number() ||
                !d.contains("height") || !d["height"].is_number())
                return fail("bestDrags", "expected {\"width\": pixels, \"height\": pixels}");
            const auto at = d.find("at");
            if (at != d.end() && (!at->is_number() || at->get<double>() < 0))
                return fail("bestDrags", "expected \"at\": seconds, 0 or more");
            r.drags.push_back({d["width"].get<float>(), d["height"].get<float>(),
                               at != d.end() ? at->get<double>() : 0.0});
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace solve
