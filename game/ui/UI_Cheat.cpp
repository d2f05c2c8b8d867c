/*
 * Collects log messages in a bounded string that is copied to a text object at the next Update,
 * and drives a panel with stage, camera and UI controls. The listener may run on another thread,
 * so it changes only `pending_` and `pendingChanged_`, under `pendingMutex_`; Update takes the
 * same lock and is the one that touches the text. Awake registers the listener, and OnDestroy has
 * to remove it because it captures `this`.
 */
#include "game/ui/UI_Cheat.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/ui/UIManager.h"

RAGSWING_REGISTER_COMPONENT(UI_Cheat)

void UI_Cheat::Reflect(engine::TypeBuilder<UI_Cheat>& t) {
    t.Field("uimanager", &UI_Cheat::uimanager)
        .Field("slider", &UI_Cheat::slider)
        .Field("debugText", &UI_Cheat::debugText)
        .Field("uiOnoff", &UI_Cheat::uiOnoff)
        .Field("panel", &UI_Cheat::panel)
        .Method("CheatPrevStage", &UI_Cheat::CheatPrevStage)
        .Method("CheatNextStage", &UI_Cheat::CheatNextStage)
        .Method("SliderChange", &UI_Cheat::SliderChange)
        .Method("FieldofViewReset", &UI_Cheat::FieldofViewReset)
        .Method("UIActive", &UI_Cheat::UIActive)
        .Method("Toggle", &UI_Cheat::Toggle);
}

// ==== The log ===================================================================================

void UI_Cheat::AppendLog(std::string& log, std::string_view message, std::string_view stackTrace) {
    // UTF-8 continuation bytes have 10 as their top bits. A cut that lands on one moves on to the
    // next character: with a three-byte character in front, a count of 1 removes all 3 bytes.
    const auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    const auto dropFront = [&](size_t count) {
        size_t cut = std::min(count, log.size());
        while (cut < log.size() && isContinuation(log[cut])) ++cut;  // whole characters only
        log.erase(0, cut);
    };
    // Every call leaves at most MAX_LOG bytes, so this acts on a string that came in longer, such
    // as a long scene text taken over in Awake.
    if (log.size() > MAX_LOG) dropFront(LOG_DROP);
    log.append(message).append("/").append(stackTrace).append("////");
    // A log of 980 bytes plus a 60-byte entry makes 1040, so at least 40 bytes go from the front.
    // An entry longer than MAX_LOG keeps only its tail.
    if (log.size() > MAX_LOG) dropFront(log.size() - MAX_LOG);
}

void UI_Cheat::Awake() {
    // Set before the listener is added, because the listener compares against it from its first
    // message on. The text already in the scene becomes the start of the log.
    runtime_ = engine::Runtime::Current();
    if (debugText) pending_ = debugText->text;
    // Called on the thread that logged, possibly another runtime's: only the pending text is
    // touched there, under its lock.
    listener_ = engine::Log::AddMessageListener(
        [this](engine::LogLevel, std::string_view text, std::string_view stack) {
            if (engine::Runtime::Current() != runtime_) return;
            std::lock_guard lock(pendingMutex_);
            AppendLog(pending_, text, stack);
            pendingChanged_ = true;
        });
    if (panel) panel->SetActive(false);
}

void UI_Cheat::OnDestroy() {
    // The handle is zeroed as it is handed over, so a second call removes nothing.
    if (listener_) engine::Log::RemoveMessageListener(std::exchange(listener_, 0));
}

void UI_Cheat::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::F2) || GestureDone()) Toggle();
    std::lock_guard lock(pendingMutex_);
    if (pendingChanged_ && debugText) debugText->SetText(pending_);
    pendingChanged_ = false;
}

// ==== Opening ===================================================================================

bool UI_Cheat::GestureDone() {
    const engine::Vector2 screen = engine::Input::screenSize();
    // Unscaled time, so the gesture does not depend on the game's time scale.
    const double now = engine::Time::unscaledTime();
    for (const engine::TouchPoint& t : engine::Input::touches()) {
        if (t.phase != engine::TouchPhase::Began) continue;
        // Screen y grows upwards here: on a 1000 x 2000 screen the corner is x below 120 and y
        // above 1760.
        const bool corner = t.position.x < screen.x * GESTURE_CORNER &&
                            t.position.y > screen.y * (1 - GESTURE_CORNER);
        if (!corner) {
            // A tap elsewhere breaks the run, so ordinary play does not add up to the gesture.
            gestureTaps_ = 0;
            continue;
        }
        // The window runs from the first tap, not from the previous one. A tap that comes too late
        // is not lost: it becomes the first of a new run.
        if (gestureTaps_ == 0 || now - gestureStart_ > GESTURE_SECONDS) {
            gestureTaps_ = 0;
            gestureStart_ = now;
        }
        if (++gestureTaps_ == GESTURE_TAPS) {
            // Reset before returning, so the next toggle needs five new taps.
            gestureTaps_ = 0;
            return true;
        }
    }
    return false;
}

void UI_Cheat::Toggle() {
    if (panel) panel->SetActive(!panel->activeSelf());
}

// ==== The controls ==============================================================================

void UI_Cheat::CheatPrevStage() {
    if (UIManager* ui = UIManager::instance(); ui && ui->calls.prevStage) ui->calls.prevStage();
}

void UI_Cheat::CheatNextStage() {
    if (UIManager* ui = UIManager::instance(); ui && ui->calls.nextStage) ui->calls.nextStage();
}

void UI_Cheat::SliderChange() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !slider) return;
    camera->fieldOfView = slider->value() * 60 + 30;
}

void UI_Cheat::FieldofViewReset() {
    // The camera is not touched here; its angle is computed in SliderChange.
    if (slider) slider->SetValue(0.5f);
}

void UI_Cheat::UIActive() {
    uiOnoff = !uiOnoff;
    if (uimanager) uimanager->SetActive(uiOnoff);
}
