#pragma once
// Time as the frame loop sees it. Inside FixedUpdate and physics hooks, deltaTime() is the fixed
// step, as in the big engines.

#include <cstdint>

namespace engine {

namespace detail {
struct TimeState {
    double time = 0, fixedTime = 0, unscaledTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1;
    int frameCount = 0;
    bool inFixedStep = false;
};
}  // namespace detail

class Time {
public:
    /// Game seconds since start (inside a fixed step: the time of that step, as the big engines
    /// do).
    static float time() { return static_cast<float>(s_.inFixedStep ? s_.fixedTime : s_.time); }
    static double timeAsDouble() { return s_.inFixedStep ? s_.fixedTime : s_.time; }
    static float deltaTime() {
        return s_.inFixedStep ? s_.fixedDeltaTime : s_.deltaTime;
    }  ///< seconds
    static float fixedDeltaTime() {
        return s_.fixedDeltaTime;
    }  ///< seconds per physics step (0.02)
    static float fixedTime() {
        return static_cast<float>(s_.fixedTime);
    }  ///< game seconds at the current fixed step
    static float unscaledTime() {
        return static_cast<float>(s_.unscaledTime);
    }  ///< seconds, ignores timeScale
    static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
    static float realtimeSinceStartup();  ///< wall-clock seconds
    static float timeScale() { return s_.timeScale; }
    static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
    static void SetFixedDeltaTime(float seconds) { s_.fixedDeltaTime = seconds; }
    static int frameCount() { return s_.frameCount; }
    static bool inFixedTimeStep() { return s_.inFixedStep; }

private:
    friend class Runtime;
    using State = detail::TimeState;
    static inline State s_{};
};

}  // namespace engine
