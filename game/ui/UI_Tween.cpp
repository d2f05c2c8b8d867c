#include "game/ui/UI_Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/CurveCodec.h"
#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/base/Delay.h"

RAGSWING_REGISTER_COMPONENT(UI_Tween)

void UI_Tween::Reflect(engine::TypeBuilder<UI_Tween>& t) {
    t.Field("playStart", &UI_Tween::playStart)
        .Field("delay", &UI_Tween::delay)
        .Field("tweenType", &UI_Tween::tweenType)
        .Field("animationTime", &UI_Tween::animationTime)
        .Field("animationCurve", &UI_Tween::animationCurve);
}

void UI_Tween::Start() {
    if (playStart) Play();
}

void UI_Tween::Play(const UIParameters& /*parameters*/) {
    // A running tween restarts from time 0 at once; one still waiting waits its delay anew.
    const bool running = play;
    CancelDelay();
    SetEnabled(true);
    direction = false;
    curTime = 0;
    ResetTween();
    if (!running) WaitForDelay(delay);
}

void UI_Tween::Stop() {
    CancelDelay();
    play = false;
    SetEnabled(false);
    // Called last, on a copy: the callback may play this tween again or set another callback.
    if (std::function<void()> callback = Callback) callback();
}

void UI_Tween::ResetTween() {}

void UI_Tween::Process(float /*ratio*/) {}

void UI_Tween::Update() {
    if (!play) return;
    curTime += engine::Time::deltaTime();
    const bool timeUsable = std::isfinite(animationTime) && animationTime > 0;
    if (!timeUsable && !std::exchange(warnedTime_, true))
        engine::Log::Error("{} on {}: animationTime {} is not above 0; each pass ends at once",
                           GetType().name, gameObject()->name(), animationTime);
    // Not clamped: the last frame of a pass may look a little past the curve's end keys.
    float t;
    if (!timeUsable)
        t = direction ? 0.0f : 1.0f;
    else
        t = direction ? (animationTime - curTime) / animationTime : curTime / animationTime;
    if (animationCurve.length() == 0 && !std::exchange(warnedCurve_, true))
        engine::Log::Warning("{} on {}: animationCurve has no keys; the tween runs linearly",
                             GetType().name, gameObject()->name());
    Process(animationCurve.length() > 0 ? animationCurve.Evaluate(t) : t);
    if (timeUsable && curTime < animationTime) return;
    switch (tweenType) {
        case TweenType::PingPong:
            direction = !direction;
            curTime = 0;
            break;
        case TweenType::Loop:
            curTime = 0;
            break;
        case TweenType::Once:
        default:
            Stop();
            break;
    }
}

void UI_Tween::FinishPass() {
    if (waiting_) {
        CancelDelay();
        play = true;
    }
    if (std::isfinite(animationTime) && animationTime > 0) curTime = animationTime;
}

// ---- The delayed start ---------------------------------------------------------------------
// The wait runs on this component, so it ends with it; hiding stops it and keeps what is left,
// showing starts the rest again.

void UI_Tween::WaitForDelay(float seconds) {
    if (!std::isfinite(seconds)) {
        if (!std::exchange(warnedDelay_, true))
            engine::Log::Error("{} on {}: delay {} is not a number of seconds; it plays at once",
                               GetType().name, gameObject()->name(), seconds);
        seconds = 0;
    }
    waiting_ = true;
    if (!(seconds > 0)) {
        waiting_ = false;
        play = true;
        return;
    }
    if (!isActiveAndEnabled()) {
        delayPaused_ = true;
        delayLeft_ = seconds;
        return;
    }
    delayPaused_ = false;
    delayEndsAt_ = engine::Time::time() + seconds;
    delayRoutine_ = StartDelay(*this, seconds, [this] {
        delayRoutine_ = {};
        waiting_ = false;
        play = true;
    });
}

void UI_Tween::CancelDelay() {
    if (delayRoutine_) StopCoroutine(std::exchange(delayRoutine_, {}));
    waiting_ = false;
    delayPaused_ = false;
}

void UI_Tween::OnEnable() {
    if (waiting_ && delayPaused_) WaitForDelay(delayLeft_);
}

void UI_Tween::OnDisable() {
    if (!waiting_ || delayPaused_) return;
    if (delayRoutine_) StopCoroutine(std::exchange(delayRoutine_, {}));
    delayLeft_ = std::max(0.0f, delayEndsAt_ - engine::Time::time());
    delayPaused_ = true;
}
