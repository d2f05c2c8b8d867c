#pragma once
// Application-wide settings and events that the platform layer carries out.

#include <functional>
#include <string>

#include "engine/base/RuntimeState.h"

namespace engine {

namespace detail {
/// The application flags of one runtime.
struct ApplicationState {
    int targetFrameRate = 60;
    bool neverSleep = false;
    bool focused = true;
    bool paused = false;
    bool quitting = false;
    bool quitRequested = false;
    bool headless = true;
    std::function<void(bool)> onNeverSleepChanged;
    std::function<void(bool)> onPauseChanged;
};
}  // namespace detail

/// Application-wide flags and events of the runtime current on this thread.
class Application {
public:
    /// Frames per second the loop aims for (the platform paces windowed runs; -1 means as fast as
    /// possible).
    static int targetFrameRate() { return S().targetFrameRate; }
    static void SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

    /// Keep the screen awake (the desktop turns the screen saver off).
    static bool neverSleep() { return S().neverSleep; }
    static void SetNeverSleep(bool value);

    static bool isFocused() { return S().focused; }
    static bool isPaused() { return S().paused; }
    static bool isQuitting() { return S().quitting; }
    static bool isHeadless() { return S().headless; }

    /// Asks the loop to end after this frame.
    static void Quit();
    static bool quitRequested() { return S().quitRequested; }

    /// The platform layer reports these; they reach components' hooks.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    /// Runs once when the loop ends: components get OnApplicationQuit.
    static void NotifyQuitting();

    /// Called when neverSleep changes (the platform installs it).
    static void SetOnNeverSleepChanged(std::function<void(bool)> f) {
        S().onNeverSleepChanged = std::move(f);
    }
    /// Called when the application pauses or resumes, before components hear of it (the app
    /// pauses its sound here).
    static void SetOnPauseChanged(std::function<void(bool)> f) {
        S().onPauseChanged = std::move(f);
    }

private:
    friend class Runtime;
    static detail::ApplicationState& S() {
        return RuntimeState::Current().Get<detail::ApplicationState>();
    }
};

}  // namespace engine
