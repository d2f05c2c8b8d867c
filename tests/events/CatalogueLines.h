#pragma once
// The catalogue's fields of event lines (channel, service, event, name, parameters), for tests
// that compare what the game sent with the expected lines under tests/events/data. The service's
// own fields (time, session, order) and the account facts beside an event are left out.

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace events_test {

inline nlohmann::json CatalogueFields(const nlohmann::json& record) {
    nlohmann::json out = nlohmann::json::object();
    for (const char* key : {"channel", "service", "event", "name", "parameters"})
        if (record.contains(key)) out[key] = record[key];
    return out;
}

/// The lines of tests/events/data/<name>, one JSON object a line.
inline std::vector<nlohmann::json> ExpectedLines(const std::string& name) {
    std::ifstream in(std::string(RAGSWING_SOURCE_DIR) + "/tests/events/data/" + name);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace events_test
