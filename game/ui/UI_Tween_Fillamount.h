#pragma once
// UI_Tween_Fillamount: runs an image's fill amount from `startFillamount` to `endFillamount`, and
// a label with the part that is not filled as "{0}%" (a silhouette revealed from 0.7 to 0.4
// counts 30% to 60%). The character-reward popup reveals its character with it.
//
//   {"type": "UI_Tween_Fillamount", "animationTime": 1.0,
//    "animationCurve": {"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]},
//    "target": {"ref": "Silhouette"}, "text": {"ref": "Percent"}}
//   fill->SetFillamount(0.7f, 0.4f);  fill->Callback = [...];  fill->Play();

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UI_Tween.h"

class UI_Tween_Fillamount : public UI_Tween {
    RAGSWING_COMPONENT(UI_Tween_Fillamount, UI_Tween)
public:
    /// The image whose fill amount runs (a Filled image; scene data).
    engine::Ref<engine::ui::Image> target;
    /// The label of the part not filled, "{0}%" (scene data; may be empty).
    engine::Ref<engine::ui::Text> text;
    /// Fill amount at the start and at the end, 0..1 (values outside end at the nearer bound).
    float startFillamount = 0;
    float endFillamount = 1;

    /// Sets the fill range and shows the start in the label; call before Play.
    void SetFillamount(float start, float end);
    void ResetTween() override;
    void Process(float ratio) override;
    static void Reflect(engine::TypeBuilder<UI_Tween_Fillamount>& t);

private:
    void ShowPercent(float fillAmount);
    bool warnedNoTarget_ = false;
};
