#pragma once
// UI_TweenNumberText: counts a number shown in a text label from a start to an end (the coin
// counter). Play takes [0] the start and [1] the end number (32-bit integers); a new count goes
// on from what the label shows: from the number being counted while a count runs, else from the
// label's own number (it may have been set directly since), and from [0] on the first play or
// when the label shows no number. Hidden while counting, the label shows the end number and the
// count is over (its callback comes on the first frame it is shown again).
//
//   {"type": "UI_TweenNumberText", "animationTime": 0.8,
//    "animationCurve": {"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}, "targetText": {"ref": "Coin/Label"}}
//   coinTween->Play({int32_t(shown), int32_t(total)});

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/ui/UI_Tween.h"

class UI_TweenNumberText : public UI_Tween {
    RAGSWING_COMPONENT(UI_TweenNumberText, UI_Tween)
public:
    /// The label that shows the number (scene data).
    engine::Ref<engine::ui::Text> targetText;
    /// The count's start and end, and the number the last animated frame showed; -1 until the
    /// first Play.
    int32_t start = -1;
    int32_t end = -1;
    int32_t cur = -1;

    void Play(const UIParameters& parameters = {}) override;
    void Stop() override;
    void Process(float ratio) override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<UI_TweenNumberText>& t);

private:
    void Show(int32_t number);
    bool curShown_ = false;  // `cur` was shown by a frame of the current count
    bool counted_ = false;   // a Play has set a count
    bool warnedNoText_ = false;
};
