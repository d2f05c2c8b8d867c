#include "game/goal/CameraEffect.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "game/flight/CameraMove.h"

RAGSWING_REGISTER_COMPONENT(CameraEffect)

void CameraEffect::Reflect(engine::TypeBuilder<CameraEffect>& t) {
    t.Field("targetPosition", &CameraEffect::targetPosition)
        .Field("targetRotation", &CameraEffect::targetRotation)
        .Field("localSpace", &CameraEffect::localSpace);
}

engine::Vector3 CameraEffect::WorldTargetPosition() const {
    return localSpace ? transform()->TransformPoint(targetPosition) : targetPosition;
}

engine::Vector3 CameraEffect::WorldTargetRotation() const {
    if (!localSpace) return targetRotation;
    return (transform()->rotation() * engine::Quaternion::Euler(targetRotation)).eulerAngles();
}

void CameraEffect::OnEnable() {
    GoalEffect::OnEnable();
    engine::Camera* camera = engine::Camera::main();
    CameraMove* move = camera ? camera->GetComponent<CameraMove>() : nullptr;
    if (!move) {
        engine::Log::Warning("CameraEffect: the main camera has no CameraMove; no glide");
        return;
    }
    // The glide belongs to the effect: should the goal go first, the camera stops where it is.
    move->CameraMoveStart(WorldTargetPosition(), WorldTargetRotation(), ARRIVE_TIME, nullptr, this);
}
