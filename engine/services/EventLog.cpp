#include "engine/services/EventLog.h"

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/RuntimeState.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
/// Where one runtime's events go: a solver's worlds listen and write no files.
struct Sinks {
    std::function<void(std::string_view, const nlohmann::json&)> listener;
    bool fileOutput = true;
};
Sinks& S() {
    return RuntimeState::Current().Get<Sinks>();
}
}  // namespace

void EventLog::SetListener(std::function<void(std::string_view, const nlohmann::json&)> listener) {
    S().listener = std::move(listener);
}

void EventLog::SetFileOutput(bool enabled) {
    S().fileOutput = enabled;
}

void EventLog::Append(std::string_view stream, nlohmann::json record) {
    record["time"] = Time::timeAsDouble();
    Sinks& sinks = S();
    if (sinks.listener) sinks.listener(stream, record);
    if (!sinks.fileOutput) return;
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
