#pragma once
// Time as the frame loop sees it. Inside FixedUpdate and physics hooks, deltaTime() is the fixed
// step, as in the big engines.

#include <cstdint>

#include "engine/base/RuntimeState.h"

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
    static float time() { return static_cast<float>(timeAsDouble()); }
    static double timeAsDouble() {
        const State& s = S();
        return s.inFixedStep ? s.fixedTime : s.time;
    }
    static float deltaTime() {
        const State& s = S();
        return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
    }  ///< seconds
    static float fixedDeltaTime() {
        return S().fixedDeltaTime;
    }  ///< seconds per physics step (0.02)
    static float fixedTime() {
        return static_cast<float>(S().fixedTime);
    }  ///< game seconds at the current fixed step
    static float unscaledTime() {
        return static_cast<float>(S().unscaledTime);
    }  ///< seconds, ignores timeScale
    static float unscaledDeltaTime() { return S().unscaledDeltaTime; }
    static float realtimeSinceStartup();  ///< wall-clock seconds
    static float timeScale() { return S().timeScale; }
    static void SetTimeScale(float scale) { S().timeScale = scale < 0 ? 0 : scale; }
    static void SetFixedDeltaTime(float seconds) { S().fixedDeltaTime = seconds; }
    static int frameCount() { return S().frameCount; }
    static bool inFixedTimeStep() { return S().inFixedStep; }

private:
    friend class Runtime;
    using State = detail::TimeState;
    /// The clock of the runtime current on this thread.
    static State& S() { return RuntimeState::Current().Get<State>(); }
};

}  // namespace engine
