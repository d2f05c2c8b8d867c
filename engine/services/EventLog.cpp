#include "engine/services/EventLog.h"

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
std::function<void(std::string_view, const nlohmann::json&)> g_listener;
bool g_fileOutput = true;
}  // namespace

void EventLog::SetListener(std::function<void(std::string_view, const nlohmann::json&)> listener) {
    g_listener = std::move(listener);
}

void EventLog::SetFileOutput(bool enabled) {
    g_fileOutput = enabled;
}

void EventLog::Append(std::string_view stream, nlohmann::json record) {
    record["time"] = Time::timeAsDouble();
    if (g_listener) g_listener(stream, record);
    if (!g_fileOutput) return;
    std::filesystem::path dir = Paths::DataDir() / "analytics";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(dir / (std::string(stream) + ".jsonl"), std::ios::app);
    if (!out) {
        Log::Warning("analytics: cannot write {}",
                     (dir / (std::string(stream) + ".jsonl")).string());
        return;
    }
    out << record.dump() << '\n';
}

}  // namespace engine
