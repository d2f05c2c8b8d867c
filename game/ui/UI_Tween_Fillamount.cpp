/*
 * Interpolates a fill amount for an image and writes the remainder to a label as a whole
 * percentage. SetFillamount stores the range and prepares the label, ResetTween puts the image at
 * its start, and Process moves both together.
 */
#include "game/ui/UI_Tween_Fillamount.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

RAGSWING_REGISTER_COMPONENT(UI_Tween_Fillamount)

using engine::Mathf;

namespace {

/// What the image keeps of a fill amount: 0..1, NaN as 0.
float KeptFill(float amount) {
    return std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

}  // namespace

void UI_Tween_Fillamount::Reflect(engine::TypeBuilder<UI_Tween_Fillamount>& t) {
    t.Field("target", &UI_Tween_Fillamount::target)
        .Field("text", &UI_Tween_Fillamount::text)
        .Field("startFillamount", &UI_Tween_Fillamount::startFillamount)
        .Field("endFillamount", &UI_Tween_Fillamount::endFillamount);
}

void UI_Tween_Fillamount::SetFillamount(float start, float end) {
    startFillamount = start;
    endFillamount = end;
    // ResetTween leaves the label alone, so the start percentage has to come from here.
    ShowPercent(KeptFill(start));
}

void UI_Tween_Fillamount::ResetTween() {
    if (target)
        target->SetFillAmount(startFillamount);
    else if (!std::exchange(warnedNoTarget_, true))
        engine::Log::Error("UI_Tween_Fillamount on {}: target is not set; only the label runs",
                           gameObject()->name());
}

void UI_Tween_Fillamount::Process(float ratio) {
    float fill = KeptFill(Mathf::Lerp(startFillamount, endFillamount, ratio));
    if (target) {
        target->SetFillAmount(fill);
        // Read back so the label reports what the image holds; without an image the computed value
        // serves.
        fill = target->fillAmount();
    }
    ShowPercent(fill);
}

void UI_Tween_Fillamount::ShowPercent(float fillAmount) {
    // A fill of 0.25 gives 100 - 25, shown as 75%.
    if (text) text->text = fmt::format("{}%", Mathf::RoundToInt(100.0f - fillAmount * 100.0f));
}
