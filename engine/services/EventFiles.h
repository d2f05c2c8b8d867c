#pragma once
// Reading back what the events service (EventLog.h) wrote: the files of the analytics folder in
// the order they were written, each line parsed. A line that is not a JSON object (the torn last
// line of a run that was killed mid-write, or damage) is skipped with one log line naming the file
// and the line; the lines around it are read as usual.
//
//   for (const engine::EventRecord& e : engine::ReadEventFolder(engine::EventLog::Folder()))
//       if (e.channel == "appevents") ...

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a file's name says: <channel>-<YYYY-MM-DD>[.<piece>].jsonl.
struct EventFileName {
    std::string channel;
    std::string day;  ///< "YYYY-MM-DD", UTC
    int piece = 0;    ///< 0 the current file; 1 the piece rotated out before it, 2 the one before
};

/// The parts of an event file's name, or nullopt for any other file.
std::optional<EventFileName> ParseEventFileName(std::string_view fileName);

/// The event files of `folder`, oldest first: by day, then the rotated pieces from the highest
/// number down to the current file; channels by name within a day.
std::vector<std::filesystem::path> EventFilesOf(const std::filesystem::path& folder);

struct EventRecord {
    std::string channel;
    nlohmann::json record;  ///< the whole line
};

/// Every well-formed line of one file, in order; unreadable lines are skipped and logged.
std::vector<nlohmann::json> ReadEventFile(const std::filesystem::path& file);

/// Every event of the folder, in the order it happened: sessions by their first line's time, and
/// within a session by "seq" (which runs across channels). Lines without a session (written before
/// sessions were stamped) come first, in the files' order.
std::vector<EventRecord> ReadEventFolder(const std::filesystem::path& folder);

}  // namespace engine
