/*
 * Derives the local position from the two end points alone on each call, with nothing accumulated,
 * so where the object stood before ResetTween plays no part.
 */
#include "game/ui/UI_Tween_Position.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"

RAGSWING_REGISTER_COMPONENT(UI_Tween_Position)

void UI_Tween_Position::Reflect(engine::TypeBuilder<UI_Tween_Position>& t) {
    t.Field("startPosition", &UI_Tween_Position::startPosition)
        .Field("endPosition", &UI_Tween_Position::endPosition);
}

void UI_Tween_Position::ResetTween() {
    transform()->SetLocalPosition(startPosition);
}

void UI_Tween_Position::Process(float ratio) {
    transform()->SetLocalPosition(engine::Vector3::Lerp(startPosition, endPosition, ratio));
}
