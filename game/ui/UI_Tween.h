#pragma once
// UI_Tween: drives one property of its object from a start to an end value over `animationTime`
// seconds, shaped by `animationCurve`, once, back and forth or in a loop, and calls `Callback`
// when it stops. Subclasses say which property in `ResetTween` and `Process`.
//
// Idle (disabled, not playing) -> Play -> waiting for `delay` (enabled) -> running -> Stop ->
// idle. Hiding the object (or switching the component off) pauses the tween, the wait for its
// delay included; showing it again goes on where it was.
//
// In a prefab (a subclass, since the base drives nothing):
//   {"type": "UI_Tween_Position", "playStart": true, "delay": 0.2, "tweenType": "PingPong",
//    "animationTime": 0.6, "animationCurve": {"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]},
//    "startPosition": [0, 0, 0], "endPosition": [0, 40, 0]}

#include <cstdint>
#include <functional>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "game/ui/UIParameter.h"

class UI_Tween : public engine::Component {
    RAGSWING_COMPONENT(UI_Tween, engine::Component)
public:
    /// What a tween does at the end of a pass.
    enum class TweenType : int32_t {
        Once,      ///< it stops (and calls back)
        PingPong,  ///< the direction reverses and the time restarts
        Loop,      ///< the time restarts in the same direction
    };

    /// Plays by itself before the component's first frame (scene data). A tween whose Play needs
    /// a list (the number tween) must not be set so.
    bool playStart = false;
    /// Seconds between Play and the first animated frame (scene data).
    float delay = 0;
    /// What happens at the end of a pass (scene data).
    TweenType tweenType = TweenType::Once;
    /// Seconds of one pass (scene data); 0 or less, or not finite, ends each pass at once
    /// (logged once).
    float animationTime = 1;
    /// Maps the pass's time ratio (0..1) to the progress handed to Process (scene data). A curve
    /// without keys runs linearly (logged once).
    engine::AnimationCurve animationCurve;
    /// Seconds into the current pass.
    float curTime = 0;
    /// false: forward; true: backward (the second half of a ping-pong).
    bool direction = false;
    /// Frames animate only while true (set once the delay after Play is over).
    bool play = false;
    /// Called by Stop, after the tween has stopped; set by the user before Play. Stays set.
    std::function<void()> Callback;

    /// Starts the tween, or restarts a running one from time 0 at once (without a new delay).
    /// The base reads nothing from the list.
    virtual void Play(const UIParameters& parameters = {});
    /// Ends the tween at once, switches the component off and calls `Callback`.
    virtual void Stop();
    /// Puts the driven property at its start; called by Play.
    virtual void ResetTween();
    /// Shows progress `ratio` (the curve's value: mostly 0..1, may pass either end).
    virtual void Process(float ratio);

    /// Whether Play was called and the tween neither stopped nor began animating yet.
    bool waitingForDelay() const { return waiting_; }

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<UI_Tween>& t);

protected:
    /// Ends the current pass as though its time were up: the next frame makes the pass's last
    /// Process and applies the end rule.
    void FinishPass();
    /// Drops a pending delayed start (a stopped or restarted tween never runs an old one).
    void CancelDelay();

private:
    void WaitForDelay(float seconds);

    engine::CoroutineHandle delayRoutine_;
    bool waiting_ = false;      // Play called, the delay not over yet
    bool delayPaused_ = false;  // the wait was cut by hiding; `delayLeft_` seconds remain
    float delayLeft_ = 0;       // seconds
    float delayEndsAt_ = 0;     // game time at which the running wait ends, seconds
    bool warnedTime_ = false;
    bool warnedCurve_ = false;
    bool warnedDelay_ = false;
};

RAGSWING_ENUM(UI_Tween::TweenType, Once, PingPong, Loop)
