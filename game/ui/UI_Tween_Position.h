#pragma once
// UI_Tween_Position: moves its object in local space from `startPosition` to `endPosition`
// (picked-up stage items fly off with it). On a UI element the local position is in canvas units
// and the next layout keeps it.
//
//   {"type": "UI_Tween_Position", "animationTime": 0.5,
//    "animationCurve": {"keys": [[0, 0, 0, 2], [1, 1, 0, 0]]},
//    "startPosition": [0, 0, 0], "endPosition": [0, 1.5, 0]}

#include "engine/math/Vector3.h"
#include "game/ui/UI_Tween.h"

class UI_Tween_Position : public UI_Tween {
    RAGSWING_COMPONENT(UI_Tween_Position, UI_Tween)
public:
    /// Local position at the start and at the end (world units, canvas units on UI; scene data).
    engine::Vector3 startPosition;
    engine::Vector3 endPosition;

    void ResetTween() override;
    void Process(float ratio) override;
    static void Reflect(engine::TypeBuilder<UI_Tween_Position>& t);
};
