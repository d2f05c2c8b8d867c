#pragma once
// UI_Tween_Rotation: turns its object's local Euler angles from `startRotation` to `endRotation`,
// each angle on its own and the long way if so given (0 to 350 turns through 175), so a spin of
// several turns is written as its end angle (0 to 720).
//
//   {"type": "UI_Tween_Rotation", "tweenType": "Loop", "animationTime": 1.0, "playStart": true,
//    "animationCurve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
//    "startRotation": [0, 0, 0], "endRotation": [0, 360, 0]}

#include "engine/math/Vector3.h"
#include "game/ui/UI_Tween.h"

class UI_Tween_Rotation : public UI_Tween {
    RAGSWING_COMPONENT(UI_Tween_Rotation, UI_Tween)
public:
    /// Local Euler angles at the start and at the end, degrees (scene data).
    engine::Vector3 startRotation;
    engine::Vector3 endRotation;

    void ResetTween() override;
    void Process(float ratio) override;
    static void Reflect(engine::TypeBuilder<UI_Tween_Rotation>& t);
};
