#pragma once
// The app-events (social) service: the outside service that receives the game's named events
// with text parameters. The game talks to it as to a phone SDK: initialise (with a callback for
// the end of the initialisation), activate the app (a launch), log an event.
//
// The desktop build's service writes to the events service's "appevents" channel (EventLog.h) and
// initialises at once. Tests install a scripted double (AppEventsDouble) that answers when told,
// fails, or never answers.
//
//   engine::AppEventsService& events = engine::AppEvents::Get();
//   if (events.IsInitialized()) events.LogAppEvent("StageRecord2", std::nullopt, parameters);

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AppEventsService {
public:
    using Parameters = std::map<std::string, std::string>;
    virtual ~AppEventsService() = default;

    virtual bool IsInitialized() const = 0;
    /// Starts the initialisation. `onInitComplete` runs once when it has ended, successfully or
    /// not (ask IsInitialized), on the main thread, maybe frames later or never; `onHideUnity`
    /// runs when the game is hidden (true) or shown again (false).
    virtual void Init(std::function<void()> onInitComplete,
                      std::function<void(bool hidden)> onHideUnity) = 0;
    /// Reports an app launch.
    virtual void ActivateApp() = 0;
    /// Sends an event; dropped while the service is not initialised.
    virtual void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                             const Parameters& parameters) = 0;
};

/// What the desktop service and the test double share: events become lines of the "appevents"
/// channel once the service is initialised.
class LineAppEvents : public AppEventsService {
public:
    bool IsInitialized() const override { return initialized_; }
    void ActivateApp() override;
    void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                     const Parameters& parameters) override;

protected:
    bool initialized_ = false;
};

/// The desktop service. Its initialisation succeeds at once.
class LocalAppEvents final : public LineAppEvents {
public:
    void Init(std::function<void()> onInitComplete,
              std::function<void(bool hidden)> onHideUnity) override;
};

/// The test double: Init waits until the test calls Answer (or never); events are written like
/// the desktop service's, so listeners and files see them.
class AppEventsDouble final : public LineAppEvents {
public:
    void Init(std::function<void()> onInitComplete,
              std::function<void(bool hidden)> onHideUnity) override;
    /// Ends a pending initialisation: `success` says whether the service is then initialised.
    /// False when no initialisation was pending.
    bool Answer(bool success);
    /// Initialisations asked for so far.
    int initCalls() const { return initCalls_; }

private:
    int initCalls_ = 0;
    std::function<void()> pending_;
};

/// The service of the runtime current on the calling thread.
namespace AppEvents {
/// The installed service; the desktop one until something else is installed.
AppEventsService& Get();
/// Replaces the runtime's service (tests install a double before the game loads).
void Install(std::unique_ptr<AppEventsService> service);
}  // namespace AppEvents

}  // namespace engine
