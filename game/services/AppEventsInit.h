#pragma once
// AppEventsInit: the game's side of the app-events (social) service (engine/services/AppEvents.h).
// Its start-up reports to the load chain once the service's initialisation has ended, or after
// `initTimeout` seconds if the service never answers, so start-up never hangs on it; events sent
// before the initialisation, or after a failed one, are dropped. It also keeps the events of a
// run when the game is paused or quit (the events service flushes its buffer then).

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "game/base/SceneSingleton.h"

class AppEventsInit : public SceneSingleton<AppEventsInit> {
    RAGSWING_COMPONENT(AppEventsInit, SceneSingleton<AppEventsInit>)
public:
    /// Seconds the load chain waits for the service before going on without it.
    float initTimeout = 5.0f;
    /// Seconds before the service is started: a phone SDK answers after a network round trip and
    /// the desktop service at once, so the desktop build keeps that wait (start-up then takes as
    /// long as the touch scripts recorded and solved on it expect).
    float initDelay = 0.1f;

    void Load(std::function<void()> action) override;
    /// Sends an app event when the service is initialised; otherwise does nothing.
    void LogEvent(const std::string& logEvent, std::optional<float> valueToSum,
                  const std::map<std::string, std::string>& parameters);
    bool isInitialized() const;

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Reflect(engine::TypeBuilder<AppEventsInit>& t);

    /// The loader's completion action, run once.
    std::function<void()> callback;

private:
    /// The end of the service's initialisation (or the time-out): activates the app when the
    /// service is up, then reports.
    void InitComplete();
    void Report();
};
