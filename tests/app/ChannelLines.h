#pragma once
// The event lines a run of the binary left in its data folder for one channel ("ads",
// "appevents", ...), in the order they were written, read the way the events report reads them.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "engine/services/EventFiles.h"

namespace app_test {

inline std::vector<nlohmann::json> ChannelLines(const std::filesystem::path& dataDir,
                                                std::string_view channel) {
    std::vector<nlohmann::json> lines;
    for (engine::EventRecord& e : engine::ReadEventFolder(dataDir / "analytics"))
        if (e.channel == channel) lines.push_back(std::move(e.record));
    return lines;
}

}  // namespace app_test
