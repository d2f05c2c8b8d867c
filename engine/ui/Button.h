#pragma once
// Button: a touch target that calls its onClick when a finger that went down on it comes up on
// it. onClick holds persistent calls from the prefab (run first, in order) and listeners added
// from code; RemoveAllListeners drops only the listeners, as in the big engines. While pressed,
// or when not interactable, it tints its target graphic.
//
// In a prefab:
//   {"type": "Button", "targetGraphic": {"ref": "Play"},
//    "onClick": [{"target": {"ref": ""}, "component": "UI_Lobby", "method": "OnPlay"}]}
// From code:  button->onClick.RemoveAllListeners();
//             button->onClick.AddListener([this] { OnPlay(); });

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/scene/Event.h"

namespace engine::ui {

class Graphic;

class Button final : public Component {
    RAGSWING_COMPONENT(Button, Component)
public:
    Event onClick;
    bool interactable = true;
    /// The graphic tinted by the button's state; the object's own graphic when not given.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Interactable itself and under canvas groups that allow it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    void SetInteractable(bool value);

    /// Called by the event system: a finger went down on the button, moved on or off it, left it.
    void OnPointerDown();
    void OnPointerOverChanged(bool over);
    /// Released: clicks when `over` and interactable.
    void OnPointerUp(bool over);
    /// Runs onClick as a tap would (tools, tests, keyboard shortcuts).
    void Click();

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<Button>& t);

private:
    void ApplyTint();
    bool pressed_ = false;
    bool over_ = false;
};

}  // namespace engine::ui
