/*
 * Gives each runtime one app-events service, made on first use or installed, and writes its events
 * as log records. The desktop service and the double differ only in when initialisation ends; both
 * then share the same gated logging.
 */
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

}  // namespace

void LineAppEvents::ActivateApp() {
    if (initialized_) EventLog::Append(EventChannel::AppEvents, {{"event", "activateApp"}});
}

void LineAppEvents::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                                const Parameters& parameters) {
    if (!initialized_) return;
    nlohmann::json record = {{"event", name}, {"parameters", parameters}};
    // The key is left out when no value was given, so a logged 0 differs from none.
    if (valueToSum) record["valueToSum"] = *valueToSum;
    EventLog::Append(EventChannel::AppEvents, std::move(record));
}

void LocalAppEvents::Init(std::function<void()> onInitComplete,
                          std::function<void(bool)> /*onHideUnity*/) {
    // Set before the callback runs, since the callback may ask IsInitialized.
    initialized_ = true;
    if (onInitComplete) onInitComplete();
}

void AppEventsDouble::Init(std::function<void()> onInitComplete,
                           std::function<void(bool)> /*onHideUnity*/) {
    ++initCalls_;
    pending_ = std::move(onInitComplete);
}

bool AppEventsDouble::Answer(bool success) {
    // Emptied before the call, so a callback that calls Init again leaves its new request pending.
    auto pending = std::exchange(pending_, nullptr);
    if (!pending) return false;
    initialized_ = success;
    pending();
    return true;
}

AppEventsService& AppEvents::Get() {
    AppEventsState& s = RuntimeState::Current().Get<AppEventsState>();
    if (!s.service) s.service = std::make_unique<LocalAppEvents>();
    return *s.service;
}

void AppEvents::Install(std::unique_ptr<AppEventsService> service) {
    // Destroys the previous service, so references from an earlier Get end here; installing null
    // makes the next Get create the desktop service.
    RuntimeState::Current().Get<AppEventsState>().service = std::move(service);
}

}  // namespace engine
