#pragma once
// The run's summary that `--report FILE` writes at exit, one per runtime. Modules and the game add their own
// entries (stages played, results); the app adds frames and seconds.

#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/RuntimeState.h"

namespace engine {

class RunReport {
public:
    /// The current runtime's report being built; entries are top-level keys of the JSON object.
    static nlohmann::json& Data() {
        nlohmann::json& data = RuntimeState::Current().Get<State>().data;
        if (data.is_null()) data = nlohmann::json::object();
        return data;
    }
    static void Set(const std::string& key, nlohmann::json value) { Data()[key] = std::move(value); }
    /// Appends to a list entry (created on first use).
    static void Append(const std::string& key, nlohmann::json value) {
        nlohmann::json& list = Data()[key];
        if (!list.is_array()) list = nlohmann::json::array();
        list.push_back(std::move(value));
    }

private:
    struct State {
        nlohmann::json data;
    };
};

}  // namespace engine
