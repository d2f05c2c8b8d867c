/*
 * Finds event files by name, reads their lines as JSON objects and merges a folder into one
 * ordered list of events. ReadEventFolder drives the rest: EventFilesOf picks the files whose
 * names ParseEventFileName accepts, and ReadEventFile parses each one, skipping bad lines with a
 * warning. The merged order comes from the records' own session, time and sequence fields; file
 * order matters only where those fields leave a tie or are absent.
 */
#include "engine/services/EventFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <system_error>
#include <tuple>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Checks the shape only, so "2024-13-45" passes too. The fixed width with leading zeros makes text
// order match date order, which the file sort relies on.
bool IsDay(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

}  // namespace

// Reads the name from its end, so a channel may itself contain dashes.
// "analytics-2024-03-05.2.jsonl" loses its extension, gives piece 2, then day "2024-03-05" and
// channel "analytics".
std::optional<EventFileName> ParseEventFileName(std::string_view name) {
    constexpr std::string_view kExt = ".jsonl";
    if (name.size() <= kExt.size() || !name.ends_with(kExt)) return std::nullopt;
    name.remove_suffix(kExt.size());
    EventFileName out;
    // An optional ".<piece>" after the day.
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        const std::string_view digits = name.substr(dot + 1);
        // At most four digits, so the number stays within 9999 and std::stoi cannot overflow.
        if (digits.empty() || digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return std::nullopt;
        out.piece = std::stoi(std::string(digits));
        name = name.substr(0, dot);
    }
    // Twelve is the shortest possible name: a one-character channel, the dash and ten characters
    // of day.
    if (name.size() < 12 || name[name.size() - 11] != '-') return std::nullopt;
    const std::string_view day = name.substr(name.size() - 10);
    if (!IsDay(day)) return std::nullopt;
    out.day = std::string(day);
    out.channel = std::string(name.substr(0, name.size() - 11));
    return out;
}

std::vector<fs::path> EventFilesOf(const fs::path& folder) {
    std::vector<std::pair<EventFileName, fs::path>> found;
    std::error_code ec;
    // A missing or unreadable folder sets ec and gives an empty list instead of throwing; an error
    // midway ends the walk but keeps the files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (auto name = ParseEventFileName(it->path().filename().string()))
            found.emplace_back(std::move(*name), it->path());
    }
    // Directory order is unspecified, hence the sort. The piece is compared with a and b swapped,
    // so within one day and channel piece 2 comes before piece 1.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.day, a.first.channel, b.first.piece) <
               std::tie(b.first.day, b.first.channel, a.first.piece);
    });
    std::vector<fs::path> files;
    for (auto& [name, path] : found) files.push_back(std::move(path));
    return files;
}

std::vector<nlohmann::json> ReadEventFile(const fs::path& file) {
    std::vector<nlohmann::json> records;
    // The service caps its files far below this; anything larger was not written by it.
    constexpr std::uintmax_t kMaxFileBytes = 256u * 1024 * 1024;
    std::error_code ec;
    // If the size cannot be read, the check is passed over and opening the file decides.
    if (const std::uintmax_t size = fs::file_size(file, ec); !ec && size > kMaxFileBytes) {
        Log::Warning("analytics: {} holds {} bytes, more than an event file may; skipped",
                     file.string(), size);
        return records;
    }
    // Event lines are flat: a name, a few parameters.
    const JsonReadOptions flat{.comments = false, .maxDepth = 16};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("analytics: cannot read {}", file.string());
        return records;
    }
    std::string line;
    // The count goes up for blank and skipped lines too, so a warning names the line's real place
    // in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) continue;  // the break that closed a torn line, or a blank line
        JsonError error;
        std::optional<nlohmann::json> parsed = ParseJson(line, error, flat);
        if (!parsed || !parsed->is_object()) {
            Log::Warning("analytics: {} line {}: not a whole event (cut short by a kill?); skipped",
                         file.string(), number);
            continue;
        }
        records.push_back(std::move(*parsed));
    }
    return records;
}

std::vector<EventRecord> ReadEventFolder(const fs::path& folder) {
    struct Keyed {
        std::string sessionStart;  ///< the session's first time; empty for lines without one
        std::string session;
        long long order = 0;  ///< "seq", or the position among lines without a session
        EventRecord event;
    };
    std::vector<Keyed> all;
    std::map<std::string, std::string> firstTime;  // session -> earliest "time"
    long long unsessioned = 0;
    for (const fs::path& file : EventFilesOf(folder)) {
        // Dereferenced without a check because EventFilesOf returns only files whose names parsed.
        const std::string channel = ParseEventFileName(file.filename().string())->channel;
        for (nlohmann::json& record : ReadEventFile(file)) {
            Keyed k;
            k.event.channel = record.contains("channel") && record["channel"].is_string()
                                  ? record["channel"].get<std::string>()
                                  : channel;
            if (record.contains("session") && record["session"].is_string()) {
                k.session = record["session"].get<std::string>();
                const auto seq = record.find("seq");
                k.order = seq != record.end() && seq->is_number_integer() ? seq->get<long long>() : 0;
                const auto at = record.find("time");
                const std::string time = at != record.end() && at->is_string() ? at->get<std::string>() : "";
                // Keeps the earliest time seen for the session across all files. Times are
                // compared as text.
                auto [it, fresh] = firstTime.emplace(k.session, time);
                if (!fresh && time < it->second) it->second = time;
            } else {
                // Lines without a session are numbered in reading order, and their empty session
                // start sorts them ahead of every dated session.
                k.order = ++unsessioned;
            }
            // Moved only after the fields above have been read from it.
            k.event.record = std::move(record);
            all.push_back(std::move(k));
        }
    }
    // Needs its own pass: a later file may still lower a session's earliest time, so no start is
    // final until all files are read.
    for (Keyed& k : all)
        if (!k.session.empty()) k.sessionStart = firstTime[k.session];
    // Keeps each session together across channels and days: seq 1 and 3 in one file and 2 in
    // another come out as 1, 2, 3. The session name separates sessions that start at the same
    // time, and the stable sort leaves equal keys, such as lines without a seq, in reading order.
    std::stable_sort(all.begin(), all.end(), [](const Keyed& a, const Keyed& b) {
        return std::tie(a.sessionStart, a.session, a.order) <
               std::tie(b.sessionStart, b.session, b.order);
    });
    std::vector<EventRecord> events;
    events.reserve(all.size());
    for (Keyed& k : all) events.push_back(std::move(k.event));
    return events;
}

}  // namespace engine
