/*
 * Turns pointer events into clicks and keeps the target graphic's tint in step with the button's
 * state. A press starts in OnPointerDown, follows the finger through OnPointerOverChanged and ends
 * in OnPointerUp, which may call Click. Each state change ends in ApplyTint, which works the
 * colour out afresh from the flags.
 */
#include "engine/ui/Button.h"

#include "engine/core/FieldCodec.h"
#include "engine/scene/EventCodec.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Method("Click", &Button::Click)
        .Method("SetInteractable", &Button::SetInteractable);
}
RAGSWING_REGISTER_COMPONENT(Button)

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAbove(this);
}

void Button::SetInteractable(bool value) {
    interactable = value;
    // Dropping the press means the finger still down cannot click on release, even if the button
    // is switched on again before then.
    if (!value) pressed_ = false;
    ApplyTint();
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Button::OnDisable() {
    pressed_ = over_ = false;
    ApplyTint();
}

// Canvas groups above may change without telling the button; the tint follows once a frame.
void Button::LateUpdate() {
    ApplyTint();
}

void Button::OnPointerDown() {
    if (!IsInteractable()) return;
    pressed_ = over_ = true;
    ApplyTint();
}

void Button::OnPointerOverChanged(bool over) {
    over_ = over;
    ApplyTint();
}

void Button::OnPointerUp(bool over) {
    // Read before the flags are cleared; the button is already released and retinted when
    // onClick's listeners run.
    bool wasPressed = pressed_;
    pressed_ = over_ = false;
    ApplyTint();
    if (wasPressed && over && IsInteractable()) Click();
}

void Button::Click() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // pressed_ outlasts a finger sliding off, so sliding back on shows pressedColor again.
    if (!IsInteractable())
        g->tint = disabledColor;
    else if (pressed_ && over_)
        g->tint = pressedColor;
    else
        g->tint = normalColor;
}

}  // namespace engine::ui
