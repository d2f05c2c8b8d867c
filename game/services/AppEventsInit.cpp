/*
 * Starts the app-events service and reports to the load chain when that start has ended or taken
 * too long. Load arms the time-out and then a short delay before Init; completion and time-out
 * both end in Report, which empties the callback, so the chain hears back one time. Events are
 * passed on only while the service is initialised.
 */
#include "game/services/AppEventsInit.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/services/AppEvents.h"
#include "engine/services/EventLog.h"

RAGSWING_REGISTER_COMPONENT(AppEventsInit)

void AppEventsInit::Reflect(engine::TypeBuilder<AppEventsInit>& t) {
    t.Field("initTimeout", &AppEventsInit::initTimeout).Field("initDelay", &AppEventsInit::initDelay);
}

bool AppEventsInit::isInitialized() const {
    return engine::AppEvents::Get().IsInitialized();
}

void AppEventsInit::Load(std::function<void()> action) {
    callback = std::move(action);
    engine::AppEventsService& service = engine::AppEvents::Get();
    if (service.IsInitialized()) {
        service.ActivateApp();
        Report();
        return;
    }
    // The service may answer frames later or never: the time-out makes sure the load chain hears
    // back once; whichever comes second finds the callback gone.
    Delay(initTimeout, [this] {
        if (!callback) return;
        engine::Log::Error(
            "app events: the service did not initialise within {} s; going on without it",
            initTimeout);
        Report();
    });
    // With the defaults the service has about 4.9 s to answer. An answer at 6 s still activates
    // the app, but finds no callback to run.
    Delay(initDelay, [this] {
        engine::Ref<AppEventsInit> self(this);
        engine::AppEvents::Get().Init(
            [self] {
                if (self) self->InitComplete();
            },
            [](bool /*hidden*/) {});
    });
}

void AppEventsInit::InitComplete() {
    engine::AppEventsService& service = engine::AppEvents::Get();
    if (service.IsInitialized())
        service.ActivateApp();
    else
        engine::Log::Error("app events: the service failed to initialise; going on without it");
    Report();
}

void AppEventsInit::Report() {
    // Emptied before the call, so a Load made from inside the action keeps its own callback.
    if (auto cb = std::exchange(callback, nullptr)) cb();
}

void AppEventsInit::LogEvent(const std::string& logEvent, std::optional<float> valueToSum,
                             const std::map<std::string, std::string>& parameters) {
    engine::AppEventsService& service = engine::AppEvents::Get();
    if (service.IsInitialized()) service.LogAppEvent(logEvent, valueToSum, parameters);
}

void AppEventsInit::OnApplicationPause(bool paused) {
    // A paused mobile app can be ended by the system with no quit call, so the log is written out
    // here.
    if (paused) engine::EventLog::Flush();
}

void AppEventsInit::OnApplicationQuit() {
    engine::EventLog::Flush();
}
