#pragma once
// UI_HorizontalBar: a screen for scene controls around a bar: a press prompt and a power gauge
// with its percentage. No game code drives it; a scene's controls call its operations.

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UI_Step.h"

class UI_HorizontalBar : public UI_Step {
    RAGSWING_COMPONENT(UI_HorizontalBar, UI_Step)
public:
    /// The percentage, the gauge (a filled image) and the press prompt (scene data).
    engine::Ref<engine::ui::Text> powerValue;
    engine::Ref<engine::ui::Image> powerGauge;
    engine::Ref<engine::ui::Text> pressText;

    /// Shows the press prompt.
    void OnEnter(const UIParameters& parameters) override;
    /// Shows or hides the press prompt.
    void EnablePressImage(bool enable);
    /// The gauge at `ratio` (0 to 1) and the percentage "{0}%", rounded halves to even.
    void SetPowerValue(float ratio);

    static void Reflect(engine::TypeBuilder<UI_HorizontalBar>& t);
};
