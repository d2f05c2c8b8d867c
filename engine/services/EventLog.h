#pragma once
// The events service: analytics and attribution as the desktop build keeps them. Every event is
// one JSON object on one line of <data dir>/analytics/<channel>-<YYYY-MM-DD>.jsonl (the day in
// UTC), so a run's events can be read back by tests and tools (EventFiles.h reads them).
//
// A line holds what the caller gave ("event": the event's name, and its parameters) plus the
// service's own fields: "time" (UTC, ISO 8601 with milliseconds), "session" (this run's id),
// "seq" (the order of the event within the session, across channels), "channel" and "gameTime"
// (seconds of game time).
//
// Channels, one file each: "appevents" (the app-events service: the game's named events),
// "attribution" (the two attribution services; their keys and tokens are settings and never
// written), "analytics" (the engine's own custom events), and any other a service names (the ad
// mediation's log, "ads").
//
// Writes are buffered in memory and flushed when the game says so (at each stage's result and
// when the next stage loads), on pause, on quit and when the buffer grows past its limit; the
// runtime's end flushes what is left. A kill
// therefore loses at most what came after the last flush. A flush appends whole lines; a file
// that ends in a line torn by an earlier kill gets a line break first, so the torn piece stays a
// line of its own (readers skip it) and never spoils the new line.
//
// Files are capped: a day's file of a channel that would grow past `maxFileBytes` is rotated
// (<name>.1.jsonl is the piece before the current one, .2 the one before that, up to
// `keptPieces`), and the oldest files go when the folder passes `maxFolderBytes`.
//
// The listener, the limits, the clock and the buffer belong to the runtime current on the calling
// thread.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

/// The channels the game and the engine write.
namespace EventChannel {
inline constexpr std::string_view AppEvents = "appevents";
inline constexpr std::string_view Attribution = "attribution";
inline constexpr std::string_view Analytics = "analytics";
}  // namespace EventChannel

struct EventLogLimits {
    /// Bytes one channel's file of one day may hold before it is rotated.
    std::size_t maxFileBytes = 1024 * 1024;
    /// Rotated pieces kept per channel and day beside the current file.
    int keptPieces = 4;
    /// Bytes the whole analytics folder may hold; the oldest files are removed past it.
    std::size_t maxFolderBytes = 32 * 1024 * 1024;
    /// Bytes of lines held in memory before a flush is forced.
    std::size_t maxBufferedBytes = 64 * 1024;
};

class EventLog {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    /// Adds the service's fields to `record`, tells the listener and buffers the line for the
    /// channel's file.
    static void Append(std::string_view channel, nlohmann::json record);
    /// Writes every buffered line to its file. False (logged with the file) when a file could not
    /// be written; those lines stay buffered for the next flush.
    static bool Flush();
    /// Lines waiting for the next flush.
    static std::size_t BufferedLines();

    /// Tests observe events here instead of reading files.
    static void SetListener(
        std::function<void(std::string_view channel, const nlohmann::json& record)> listener);
    /// Switches file writing off (tests that only listen, a solver's worlds).
    static void SetFileOutput(bool enabled);
    static void SetLimits(const EventLogLimits& limits);
    /// The wall clock that stamps lines and picks the day's file (tests pass their own).
    static void SetClock(Clock clock);

    /// This run's id: 16 hex digits drawn once per runtime, never from the game's seeded random.
    static const std::string& SessionId();
    /// <data dir>/analytics.
    static std::filesystem::path Folder();
    /// The current file of `channel` for the UTC day of `when`.
    static std::filesystem::path FileOf(std::string_view channel,
                                        std::chrono::system_clock::time_point when);
};

}  // namespace engine
