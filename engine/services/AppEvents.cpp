#include "engine/services/AppEvents.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/base/RuntimeState.h"
#include "engine/services/EventLog.h"

namespace engine {

namespace {

struct AppEventsState {
    std::unique_ptr<AppEventsService> service;
};

/// The line both services write for an event: its name, its parameters and the value to sum
/// when there is one.
void WriteEvent(std::string_view name, std::optional<float> valueToSum,
                const AppEventsService::Parameters& parameters) {
    nlohmann::json record = {{"event", name}, {"parameters", parameters}};
    if (valueToSum) record["valueToSum"] = *valueToSum;
    EventLog::Append(EventChannel::AppEvents, std::move(record));
}

}  // namespace

void LocalAppEvents::Init(std::function<void()> onInitComplete,
                          std::function<void(bool)> /*onHideUnity*/) {
    initialized_ = true;
    if (onInitComplete) onInitComplete();
}

void LocalAppEvents::ActivateApp() {
    if (initialized_) EventLog::Append(EventChannel::AppEvents, {{"event", "activateApp"}});
}

void LocalAppEvents::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                                 const Parameters& parameters) {
    if (initialized_) WriteEvent(name, valueToSum, parameters);
}

void AppEventsDouble::Init(std::function<void()> onInitComplete,
                           std::function<void(bool)> /*onHideUnity*/) {
    ++initCalls_;
    pending_ = std::move(onInitComplete);
}

bool AppEventsDouble::Answer(bool success) {
    auto pending = std::exchange(pending_, nullptr);
    if (!pending) return false;
    initialized_ = success;
    pending();
    return true;
}

void AppEventsDouble::ActivateApp() {
    if (initialized_) EventLog::Append(EventChannel::AppEvents, {{"event", "activateApp"}});
}

void AppEventsDouble::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                                  const Parameters& parameters) {
    if (initialized_) WriteEvent(name, valueToSum, parameters);
}

AppEventsService& AppEvents::Get() {
    AppEventsState& s = RuntimeState::Current().Get<AppEventsState>();
    if (!s.service) s.service = std::make_unique<LocalAppEvents>();
    return *s.service;
}

void AppEvents::Install(std::unique_ptr<AppEventsService> service) {
    RuntimeState::Current().Get<AppEventsState>().service = std::move(service);
}

}  // namespace engine
