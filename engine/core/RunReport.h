#pragma once
// The run's summary that `--report FILE` writes at exit. Modules and the game add their own
// entries (stages played, results); the app adds frames and seconds.

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class RunReport {
public:
    /// The report being built; entries are top-level keys of the JSON object.
    static nlohmann::json& Data() {
        static nlohmann::json data = nlohmann::json::object();
        return data;
    }
    static void Set(const std::string& key, nlohmann::json value) { Data()[key] = std::move(value); }
    /// Appends to a list entry (created on first use).
    static void Append(const std::string& key, nlohmann::json value) {
        nlohmann::json& list = Data()[key];
        if (!list.is_array()) list = nlohmann::json::array();
        list.push_back(std::move(value));
    }
};

}  // namespace engine
