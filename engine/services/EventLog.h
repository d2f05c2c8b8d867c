#pragma once
// Analytics and attribution as the desktop build keeps them: one JSON object per line in
// <data dir>/analytics/<stream>.jsonl, so a run's events can be read back by tests and tools.
// The listener and the file switch belong to the runtime current on the calling thread.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class EventLog {
public:
    /// Appends `record` (plus the game time) to the stream's file and tells the listener.
    static void Append(std::string_view stream, nlohmann::json record);
    /// Tests observe events here instead of reading files.
    static void SetListener(
        std::function<void(std::string_view stream, const nlohmann::json& record)> listener);
    /// Switches file writing off (tests that only listen).
    static void SetFileOutput(bool enabled);
};

}  // namespace engine
