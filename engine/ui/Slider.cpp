/*
 * Keeps a number within its limits and shows it by moving the anchors of the fill and handle
 * rects. A drag is converted to a fraction of the track and then to a value, which goes through
 * SetValue like a value set from code. Storing always cleans the value and refreshes the visuals,
 * and listeners are called last, only on a change.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/scene/EventCodec.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Field("onValueChanged", &Slider::onValueChanged)
        .Field("interactable", &Slider::interactable)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("value", &Slider::value_)
        .Method("SetValue", &Slider::SetValue)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}
RAGSWING_REGISTER_COMPONENT(Slider)

float Slider::Clean(float v) const {
    // The limits may come in either order: 10 and 0 clamp to 0..10, while normalizedValue still
    // measures from minValue, so 10 reads as 0 and 0 as 1.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::nearbyint(v);  // halves to even, as shown numbers round
    return v;
}

float Slider::value() const {
    // Cleaned on each read because the limits are public and can change after the value was
    // stored.
    return Clean(value_);
}

float Slider::normalizedValue() const {
    float range = maxValue - minValue;
    return range == 0 ? 0 : Mathf::Clamp01((value() - minValue) / range);
}

bool Slider::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAbove(this);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clean(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float before = value();
    SetValueWithoutNotify(v);
    // The value and visuals are already updated here, so a listener that reads the slider sees the
    // new state.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::Awake() {
    // A loaded value bypasses the setters, so it is cleaned here, without notifying listeners.
    value_ = Clean(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
        // At n = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. The other axis keeps its
        // anchors.
        mn[axis] = reversed ? 1 - n : 0;
        mx[axis] = reversed ? 1 : n;
        fill->SetAnchorMin(mn);
        fill->SetAnchorMax(mx);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 mn = handle->anchorMin(), mx = handle->anchorMax();
        // Equal anchors on this axis make the handle keep its own size there while its position
        // follows the value.
        mn[axis] = mx[axis] = reversed ? 1 - n : n;
        handle->SetAnchorMin(mn);
        handle->SetAnchorMax(mx);
    }
}

void Slider::OnDrag(Vector2 screenPoint) {
    if (!IsInteractable()) return;
    // The track is the handle's parent (its slide area), else the fill's parent, else the slider.
    RectTransform* track = nullptr;
    if (handleRect) track = handleRect->parentRect();
    if (!track && fillRect) track = fillRect->parentRect();
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Vector2 local;
    if (!track->WorldToLocal(screenPoint, local)) return;
    Rect r = track->rect();
    bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // Local points are measured from the track's pivot, so the rect's start is subtracted. On a
    // track from -100 to 100, x = 50 gives 0.75, or 0.25 when reversed; with limits 0 and 10 that
    // is 7.5 or 2.5. Clamping holds the end value when the finger leaves the track.
    float n = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0)
                       : (r.width > 0 ? (local.x - r.x) / r.width : 0);
    n = Mathf::Clamp01(n);
    if (reversed) n = 1 - n;
    SetValue(minValue + (maxValue - minValue) * n);
}

}  // namespace engine::ui
