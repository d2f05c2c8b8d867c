/*
 * Interpolates Euler angles as a plain vector, not as a quaternion, so whole turns survive:
 * halfway from 0 to 720 degrees the object is given 360.
 */
#include "game/ui/UI_Tween_Rotation.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"

RAGSWING_REGISTER_COMPONENT(UI_Tween_Rotation)

void UI_Tween_Rotation::Reflect(engine::TypeBuilder<UI_Tween_Rotation>& t) {
    t.Field("startRotation", &UI_Tween_Rotation::startRotation)
        .Field("endRotation", &UI_Tween_Rotation::endRotation);
}

void UI_Tween_Rotation::ResetTween() {
    transform()->SetLocalEulerAngles(startRotation);
}

void UI_Tween_Rotation::Process(float ratio) {
    transform()->SetLocalEulerAngles(engine::Vector3::Lerp(startRotation, endRotation, ratio));
}
