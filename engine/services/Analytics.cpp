/*
 * Turns a custom event into one JSON object, its parameters nested under their own key, for the
 * log.
 */
#include "engine/services/Analytics.h"

#include <nlohmann/json.hpp>

#include "engine/services/EventLog.h"

namespace engine {

void Analytics::CustomEvent(std::string_view name,
                            const std::map<std::string, std::string>& parameters) {
    EventLog::Append(EventChannel::Analytics, {{"event", name}, {"parameters", parameters}});
}

}  // namespace engine
