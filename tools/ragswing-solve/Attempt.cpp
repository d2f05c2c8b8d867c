/*
 * Turns a run report into one Attempt or a worded problem, and ranks such outcomes against one
 * another. AttemptFromReport walks the report's list and has ReadEntry check and fill a fresh
 * Attempt per entry, stopping at the first bad entry or the first match. Better compares two
 * outcomes by Progress, which rests on LastBar, and looks at keys, coins and flight time when the
 * progress is equal.
 */
#include "tools/ragswing-solve/Attempt.h"

#include <fmt/format.h>
#include <algorithm>

namespace solve {

using nlohmann::json;

int Attempt::LastBar() const {
    // Takes the maximum, not the last element, so the order of the list does not matter: {0, 2, 1}
    // gives 2. ReadEntry refuses negative indices, so -1 cannot be mistaken for a bar it read.
    return barsReached.empty() ? -1 : *std::max_element(barsReached.begin(), barsReached.end());
}

namespace {

/// Reads one entry; when it is bad, returns ".field: what it should be" (or ": ..." for the
/// whole entry).
std::optional<std::string> ReadEntry(const json& j, Attempt& a) {
    if (!j.is_object()) return ": expected an object";
    if (!j.contains("stage") || !j["stage"].is_number_integer())
        return ".stage: expected a stage number";
    // Fields are stored as they pass, so a later failure leaves `a` half filled; the caller must
    // drop it then.
    a.stage = j["stage"].get<int>();
    const auto bars = j.find("barsReached");
    if (bars == j.end() || !bars->is_array()) return ".barsReached: expected a list of bar indices";
    for (const json& b : *bars) {
        if (!b.is_number_integer() || b.get<int>() < 0)
            return ".barsReached: expected bar indices, 0 or more";
        a.barsReached.push_back(b.get<int>());
    }
    const auto resultField = j.find("result");
    const std::string result = resultField != j.end() && resultField->is_string()
                                   ? resultField->get<std::string>()
                                   : std::string();
    if (result != "success" && result != "failure") return ".result: expected success or failure";
    a.success = result == "success";
    if (!j.contains("reason") || !j["reason"].is_string()) return ".reason: expected a word";
    a.reason = j["reason"].get<std::string>();
    if (!j.contains("flightTime") || !j["flightTime"].is_number())
        return ".flightTime: expected seconds";
    a.flightTime = j["flightTime"].get<double>();
    if (!j.contains("coins") || !j["coins"].is_number_integer())
        return ".coins: expected a whole number";
    a.coins = j["coins"].get<int>();
    // The game says whether the attempt took the key ("key"); a count ("keys") is read too.
    for (const char* field : {"keys", "key"}) {
        const auto keys = j.find(field);
        // "keys" is tried first and wins when both are present; with neither, a.keys keeps its
        // default 0.
        if (keys == j.end()) continue;
        if (keys->is_boolean())
            a.keys = keys->get<bool>() ? 1 : 0;
        else if (keys->is_number_integer() && keys->get<int>() >= 0)
            a.keys = keys->get<int>();
        else
            return std::string(".") + field + ": expected a whole number of keys, or true or false";
        break;
    }
    return std::nullopt;
}

}  // namespace

Outcome AttemptFromReport(const json& report, int stage) {
    Outcome out;
    const auto list = report.is_object() ? report.find("attempts") : report.end();
    if (!report.is_object() || list == report.end()) {
        out.problem = "the run report has no \"attempts\"";
        return out;
    }
    if (!list->is_array()) {
        out.problem = "the run report's attempts: expected a list";
        return out;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        Attempt a;
        // Entries ahead of the match are checked whatever their stage, so a malformed one of
        // another stage fails the lookup; entries after the match are not read.
        if (auto bad = ReadEntry((*list)[i], a)) {
            // ReadEntry's text begins with "." or ":" so that it joins on directly, as in
            // "attempts[2].stage: expected a stage number".
            out.problem = fmt::format("the run report's attempts[{}]{}", i, *bad);
            return out;
        }
        if (a.stage == stage) {
            out.attempt = std::move(a);
            return out;
        }
    }
    out.problem = fmt::format("the run report has no attempt of stage {}", stage);
    return out;
}

json ToJson(const Attempt& a) {
    // An unfinished attempt is written as "failure" and told apart by its reason. The key count
    // goes out as "keys", which ReadEntry accepts.
    return {{"stage", a.stage},
            {"barsReached", a.barsReached},
            {"result", a.success ? "success" : "failure"},
            {"reason", a.reason},
            {"flightTime", a.flightTime},
            {"coins", a.coins},
            {"keys", a.keys}};
}

int Progress(const Outcome& o, int bar) {
    if (!o.attempt) return -1;
    if (o.attempt->success) return 2;
    // Strictly greater: from bar 1, reaching {0, 1} scores 0 and {0, 1, 2} scores 1.
    return o.attempt->LastBar() > bar ? 1 : 0;
}

bool Better(const Outcome& a, const Outcome& b, int bar) {
    const int pa = Progress(a, bar), pb = Progress(b, bar);
    if (pa != pb) return pa > pb;
    // Progress is equal here, so a negative value means neither side has an attempt; leaving now
    // keeps the dereferences below valid.
    if (pa < 0) return false;
    if (a.attempt->keys != b.attempt->keys) return a.attempt->keys > b.attempt->keys;
    if (a.attempt->coins != b.attempt->coins) return a.attempt->coins > b.attempt->coins;
    // A full tie gives false both ways round, so an equal result does not count as better.
    return a.attempt->flightTime < b.attempt->flightTime;
}

}  // namespace solve
