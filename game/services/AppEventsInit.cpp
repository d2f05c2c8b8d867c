#include "game/services/AppEventsInit.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/services/EventLog.h"

RAGSWING_REGISTER_COMPONENT(AppEventsInit)

void AppEventsInit::Reflect(engine::TypeBuilder<AppEventsInit>& t) {
    t.Field("initTimeout", &AppEventsInit::initTimeout)
        .Field("initDelay", &AppEventsInit::initDelay);
}

void AppEventsInit::Load(std::function<void()> action) {
    callback = std::move(action);
    if (initialized_) {
        Report();
        return;
    }
    // The service answers later; the time-out makes sure the load chain hears back once.
    Delay(initDelay, [this] {
        initialized_ = true;
        engine::EventLog::Append("appevents", {{"event", "activateApp"}});
        Report();
    });
    Delay(initTimeout, [this] {
        if (!callback) return;
        engine::Log::Error(
            "app events: the service did not initialise within {} s; going on without it",
            initTimeout);
        Report();
    });
}

void AppEventsInit::Report() {
    if (auto cb = std::exchange(callback, nullptr)) cb();
}

void AppEventsInit::LogEvent(const std::string& logEvent, std::optional<float> valueToSum,
                             const std::map<std::string, std::string>& parameters) {
    if (!initialized_) return;
    nlohmann::json record = {{"event", logEvent}, {"parameters", parameters}};
    if (valueToSum) record["valueToSum"] = *valueToSum;
    engine::EventLog::Append("appevents", std::move(record));
}
