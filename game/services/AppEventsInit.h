#pragma once
// AppEventsInit: the app-events (social) analytics service. Its start-up reports to the load
// chain once the service has initialised, or after `initTimeout` seconds if it never answers,
// so the game never hangs on it.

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
    /// Seconds the desktop service takes to initialise (a phone SDK answers after a network round
    /// trip).
    float initDelay = 0.1f;

    void Load(std::function<void()> action) override;
    /// Sends an app event when the service is initialised; otherwise does nothing.
    void LogEvent(const std::string& logEvent, std::optional<float> valueToSum,
                  const std::map<std::string, std::string>& parameters);
    bool isInitialized() const { return initialized_; }

    static void Reflect(engine::TypeBuilder<AppEventsInit>& t);

    /// The loader's completion action, run once.
    std::function<void()> callback;

private:
    void Report();
    bool initialized_ = false;
};
