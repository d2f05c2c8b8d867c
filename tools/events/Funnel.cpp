/*
 * Folds a time-ordered list of event records into counters per stage, then prints them as a table.
 * BuildFunnel makes a single pass and carries two things from record to record: the stage last
 * seen and the result of a rewarded video still waiting for its app event. Both depend on the
 * records' order and are dropped when the session changes. The JSON helpers turn absent or
 * mistyped values into "" or nothing, so an odd record is passed over instead of throwing.
 */
#include "tools/events/Funnel.h"

#include <fmt/format.h>

#include <optional>

namespace events_report {

namespace {

/// A text value of a record's parameters, or "".
std::string Parameter(const nlohmann::json& record, const char* key) {
    const auto parameters = record.find("parameters");
    if (parameters == record.end() || !parameters->is_object()) return "";
    const auto value = parameters->find(key);
    return value != parameters->end() && value->is_string() ? value->get<std::string>() : "";
}

std::string Text(const nlohmann::json& record, const char* key) {
    const auto value = record.find(key);
    return value != record.end() && value->is_string() ? value->get<std::string>() : "";
}

// Takes only a string of digits: "12" gives 12, while "-1", "1a" or a JSON number gives nothing.
// The limit of 9 digits keeps the value at 999999999 or less, so std::stoi cannot overflow and
// throw.
std::optional<int> StageNo(const nlohmann::json& record) {
    const std::string text = Parameter(record, "StageNo");
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

}  // namespace

StageFunnel Funnel::Total() const {
    StageFunnel t;
    for (const auto& [no, s] : stages) {
        t.attempts += s.attempts;
        t.clears += s.clears;
        t.retries += s.retries;
        t.videosWatched += s.videosWatched;
        t.videosEarned += s.videosEarned;
        t.interstitials += s.interstitials;
    }
    return t;
}

Funnel BuildFunnel(const std::vector<engine::EventRecord>& events) {
    Funnel funnel;
    std::string session;
    std::optional<int> stage;  // the stage the session is on, from its last stage event
    // The result of the rewarded video whose attribution line came just before its app event:
    // 1 paid, 0 not, -1 none seen (the line is missing or has no result).
    int videoResult = -1;
    for (const engine::EventRecord& e : events) {
        const nlohmann::json& r = e.record;
        // Without this reset, an ad early in one session would be credited to the stage the
        // previous session ended on.
        if (const std::string s = Text(r, "session"); s != session) {
            session = s;
            stage.reset();
            videoResult = -1;
        }
        const std::string name = Text(r, "event");
        if (e.channel == "appevents") {
            const std::optional<int> no = StageNo(r);
            // Skipped before any state changes, so the current stage and a waiting video result
            // survive this record.
            if (!no) continue;
            stage = no;
            // Creates the stage's row with zeros, even when the event below raises no counter.
            StageFunnel& f = funnel.stages[*no];
            if (name == "StageRecord2") {
                const std::string step = Parameter(r, "StageStep");
                if (step == "Result_Clear" || step == "Result_Failed") ++f.attempts;
                if (step == "Result_Clear") ++f.clears;
            } else if (name == "Retry") {
                ++f.retries;
            } else if (name == "RewardVideo") {
                ++f.videosWatched;
                if (videoResult < 0) funnel.resultsKnown = false;
                // An unknown result (-1) counts as earned; only a known 0 does not.
                if (videoResult != 0) ++f.videosEarned;
                // Used up here, so that the next video cannot inherit this one's result.
                videoResult = -1;
            }
        } else if (e.channel == "attribution" && name == "trackEvent") {
            // The ad's result code (-1, 0, 1); lines of older builds have none.
            const auto result = r.find("result");
            const bool known = result != r.end() && result->is_number_integer();
            const int code = known ? result->get<int>() : 1;
            if (!known) funnel.resultsKnown = false;
            const std::string tracked = Text(r, "name");
            if (tracked == "ad_watched") {
                // Code -1 is stored as 0, since -1 in videoResult means that no line was seen.
                videoResult = code == 1 ? 1 : 0;
            } else if (tracked == "interstitial_finished") {
                // An interstitial before the session's first stage event has no stage and is not
                // counted.
                if (stage && code == 1) ++funnel.stages[*stage].interstitials;
            }
        }
    }
    return funnel;
}

std::string FormatTable(const Funnel& funnel) {
    constexpr const char* kRow = "{:>5}  {:>8}  {:>6}  {:>7}  {:>14}  {:>13}  {:>13}\n";
    std::string out = fmt::format(kRow, "stage", "attempts", "clears", "retries",
                                  "videos watched", "videos earned", "interstitials");
    const auto row = [&](const std::string& label, const StageFunnel& s) {
        out += fmt::format(kRow, label, s.attempts, s.clears, s.retries, s.videosWatched,
                           s.videosEarned, s.interstitials);
    };
    for (const auto& [no, s] : funnel.stages) row(std::to_string(no), s);
    row("all", funnel.Total());
    if (!funnel.resultsKnown)
        out += "(some ads were logged without their result; those count as watched to the end)\n";
    return out;
}

}  // namespace events_report
