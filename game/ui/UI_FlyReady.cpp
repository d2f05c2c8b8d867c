/*
 * Shows the aiming hint at once on early stages, and on later ones after a delay that a touch
 * cancels. OnEnter arms the timer and the touch listener together, and OnDisable stops both, so
 * neither acts on a step that is no longer active.
 */
#include "game/ui/UI_FlyReady.h"

#include "engine/core/FieldCodec.h"
#include "game/base/Delay.h"
#include "game/base/InputManager.h"
#include "game/ui/UIManager.h"

RAGSWING_REGISTER_COMPONENT(UI_FlyReady)

void UI_FlyReady::Reflect(engine::TypeBuilder<UI_FlyReady>& t) {
    t.Field("tutorial", &UI_FlyReady::tutorial).Field("tutorialText", &UI_FlyReady::tutorialText);
}

void UI_FlyReady::ShowHint(bool on) {
    if (tutorial) tutorial->SetActive(on);
    if (tutorialText) tutorialText->SetActive(on);
}

void UI_FlyReady::StopPending() {
    if (pendingRoutine) StopCoroutine(std::exchange(pendingRoutine, {}));
}

void UI_FlyReady::StopListening() {
    if (!std::exchange(listening_, false)) return;
    if (InputManager* input = InputManager::instance())
        input->RemoveListener(Touch::Down, GetInstanceID());
}

void UI_FlyReady::OnEnter(const UIParameters& /*parameters*/) {
    const UIManager* ui = UIManager::instance();
    const int stage = ui && ui->calls.currentStageNo ? ui->calls.currentStageNo() : 1;
    ShowHint(stage < HINT_STAGES);
    if (stage < HINT_STAGES) return;
    // A step can be entered again while it is shown; without this the earlier timer would run on
    // with its handle overwritten.
    StopPending();
    pendingRoutine = StartDelay(*this, HINT_DELAY, [this] {
        // The timer has ended by itself, so a later StopPending must find no handle.
        pendingRoutine = {};
        ShowHint(true);
    });
    // The first touch on this bar keeps the hint away.
    StopListening();
    if (InputManager* input = InputManager::instance()) {
        listening_ = true;
        input->AddListener(Touch::Down, GetInstanceID(), [this] {
            // A touch after the hint has appeared only ends the listening; the hint stays.
            StopListening();
            StopPending();
        });
    }
}

void UI_FlyReady::OnDisable() {
    StopPending();
    StopListening();
}
