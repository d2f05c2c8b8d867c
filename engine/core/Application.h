#pragma once
// Application-wide settings and events that the platform layer carries out.

#include <functional>
#include <string>

namespace engine {

class Application {
public:
    /// Frames per second the loop aims for (the platform paces windowed runs; -1 means as fast as
    /// possible).
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// Keep the screen awake (the desktop turns the screen saver off).
    static bool neverSleep() { return neverSleep_; }
    static void SetNeverSleep(bool value);

    static bool isFocused() { return focused_; }
    static bool isPaused() { return paused_; }
    static bool isQuitting() { return quitting_; }
    static bool isHeadless() { return headless_; }

    /// Asks the loop to end after this frame.
    static void Quit();
    static bool quitRequested() { return quitRequested_; }

    /// The platform layer reports these; they reach components' hooks.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    /// Runs once when the loop ends: components get OnApplicationQuit.
    static void NotifyQuitting();

    /// Called when neverSleep changes (the platform installs it).
    static inline std::function<void(bool)> onNeverSleepChanged;
    /// Called when the application pauses or resumes, before components hear of it (the app
    /// pauses its sound here).
    static inline std::function<void(bool)> onPauseChanged;

    static void ResetForTests();

private:
    friend class Runtime;
    static inline int targetFrameRate_ = 60;
    static inline bool neverSleep_ = false;
    static inline bool focused_ = true;
    static inline bool paused_ = false;
    static inline bool quitting_ = false;
    static inline bool quitRequested_ = false;
    static inline bool headless_ = true;
};

}  // namespace engine
