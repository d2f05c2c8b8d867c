#pragma once
// UI_Cheat: the debug console, a developer's overlay over the game: the application's log, buttons
// that step to the previous and next stage, a slider for the main camera's field of view (30 to
// 90 degrees), and a switch that hides the whole UI. Its controls call its methods through the
// prefab's bindings. Hidden until opened: F2 on a desktop, or five taps within two seconds in the
// screen's top left corner; the same again closes it.
//
// The log arrives through the engine's message callback, on whatever thread logged: only this
// runtime's messages are kept (a solver's worlds each have their own console), and they are shown
// at the next frame, never from inside the call that logged.

#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
class Runtime;
}

class UI_Cheat : public engine::Component {
    RAGSWING_COMPONENT(UI_Cheat, engine::Component)
public:
    /// Longest log the console keeps, bytes: older text is dropped first.
    static constexpr size_t MAX_LOG = 1000;
    /// Dropped from the front once the log is longer than MAX_LOG, bytes.
    static constexpr size_t LOG_DROP = 100;
    /// Taps that open the console, within GESTURE_SECONDS, each in the corner (fractions of the
    /// screen from its top left).
    static constexpr int GESTURE_TAPS = 5;
    static constexpr float GESTURE_SECONDS = 2.0f;
    static constexpr float GESTURE_CORNER = 0.12f;

    /// The root of the game's UI, hidden and shown by UIActive (scene data).
    engine::Ref<engine::GameObject> uimanager;
    /// The field-of-view slider, value 0 to 1 (scene data).
    engine::Ref<engine::ui::Slider> slider;
    /// The log (scene data).
    engine::Ref<engine::ui::Text> debugText;
    /// Whether the game's UI is shown.
    bool uiOnoff = true;
    /// The console's panel, shown while it is open (scene data).
    engine::Ref<engine::GameObject> panel;

    /// The flow controller's PrevStage and NextStage (through UIManager's calls).
    void CheatPrevStage();
    void CheatNextStage();
    /// The main camera's field of view = slider value x 60 + 30 degrees.
    void SliderChange();
    /// The slider back to the middle (60 degrees).
    void FieldofViewReset();
    /// Flips uiOnoff and shows the UI root exactly when it is now true.
    void UIActive();
    /// Opens or closes the console.
    void Toggle();

    /// Appends one message to `log` as the console shows it: the message, "/", the stack trace,
    /// "////". First drops LOG_DROP bytes from the front when the log is over MAX_LOG, and after
    /// appending keeps only the last MAX_LOG bytes (a long stack trace must not grow it), cut on
    /// a character boundary.
    static void AppendLog(std::string& log, std::string_view message, std::string_view stackTrace);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<UI_Cheat>& t);

private:
    /// Whether this frame's touches complete the opening gesture.
    bool GestureDone();

    int listener_ = 0;
    engine::Runtime* runtime_ = nullptr;  ///< whose messages are kept
    std::mutex pendingMutex_;
    std::string pending_;  ///< the log as the listener left it, shown at the next frame
    bool pendingChanged_ = false;
    int gestureTaps_ = 0;
    double gestureStart_ = 0;
};
