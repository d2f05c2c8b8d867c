#pragma once
// Slider: a value between minValue and maxValue (0..1 by default) set by dragging along its
// rect. It stretches its fill rect to the value and moves its handle there. onValueChanged runs
// on every change (persistent calls first, then listeners) with the new value.
//
// In a prefab (children "Fill Area/Fill" and "Handle Slide Area/Handle"):
//   {"type": "Slider", "value": 0.5, "fillRect": {"ref": "Fill Area/Fill"},
//    "handleRect": {"ref": "Handle Slide Area/Handle"},
//    "onValueChanged": [{"target": {"ref": "Label"}, "component": "...", "method": "SetVolume"}]}

#include "engine/core/FieldCodec.h"
#include "engine/scene/Event.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

}  // namespace engine::ui

RAGSWING_ENUM(engine::ui::SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

namespace engine::ui {

class Slider final : public Component {
    RAGSWING_COMPONENT(Slider, Component)
public:
    Event1<float> onValueChanged;
    bool interactable = true;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    ///< stretched from the start to the value
    Ref<RectTransform> handleRect;  ///< moved to the value

    float value() const;
    /// Clamps (and rounds with wholeNumbers), updates the visuals, and calls onValueChanged when
    /// the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The value as 0..1 between minValue and maxValue.
    float normalizedValue() const;
    bool IsInteractable() const;

    /// Called by the event system while a finger drags on the slider (screen pixels).
    void OnDrag(Vector2 screenPoint);

    void Awake() override;
    static void Reflect(TypeBuilder<Slider>& t);

private:
    float Clean(float v) const;
    void UpdateVisuals();
    float value_ = 0;
};

}  // namespace engine::ui
