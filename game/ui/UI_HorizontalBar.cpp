/*
 * Shows a press prompt on entry and sets a gauge and its percentage label from one ratio. The
 * operations are registered by name in Reflect, so renaming one also affects the scene bindings
 * that use it.
 */
#include "game/ui/UI_HorizontalBar.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"

RAGSWING_REGISTER_COMPONENT(UI_HorizontalBar)

void UI_HorizontalBar::Reflect(engine::TypeBuilder<UI_HorizontalBar>& t) {
    t.Field("powerValue", &UI_HorizontalBar::powerValue)
        .Field("powerGauge", &UI_HorizontalBar::powerGauge)
        .Field("pressText", &UI_HorizontalBar::pressText)
        .Method("EnablePressImage", &UI_HorizontalBar::EnablePressImage)
        .Method("SetPowerValue", &UI_HorizontalBar::SetPowerValue);
}

void UI_HorizontalBar::OnEnter(const UIParameters& /*parameters*/) {
    EnablePressImage(true);
}

void UI_HorizontalBar::EnablePressImage(bool enable) {
    if (pressText) pressText->SetEnabled(enable);
}

void UI_HorizontalBar::SetPowerValue(float ratio) {
    // The finite test comes first because clamp lets NaN through. Infinity gives 0, not a full
    // gauge, while 1.7 gives 1.
    ratio = std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f;
    // Halves go to the even neighbour (the default rounding mode), as every percentage label.
    const double percent = std::nearbyint(double(ratio) * 100.0);
    // A ratio of 0.125 reads 12% and 0.375 reads 38%; the gauge gets the unrounded ratio.
    if (powerValue) powerValue->SetText(fmt::format("{:.0f}%", percent));
    if (powerGauge) powerGauge->SetFillAmount(ratio);
}
