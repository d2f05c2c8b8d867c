#include "game/goal/CameraEffect.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "game/flight/CameraMove.h"
#include "game/goal/Goal.h"

RAGSWING_REGISTER_COMPONENT(CameraEffect)

void CameraEffect::Reflect(engine::TypeBuilder<CameraEffect>& t) {
    t.Field("targetPosition", &CameraEffect::targetPosition)
        .Field("targetRotation", &CameraEffect::targetRotation)
        .Field("localSpace", &CameraEffect::localSpace);
}

namespace {

/// The space of a local camera view: the effect's goal, else the effect's parent (null: world).
const engine::Transform* ViewSpace(const CameraEffect& effect) {
    if (const Goal* goal = effect.GetComponentInParent<Goal>(true)) return goal->transform();
    return effect.transform()->parent();
}

}  // namespace

engine::Vector3 CameraEffect::WorldTargetPosition() const {
    const engine::Transform* space = localSpace ? ViewSpace(*this) : nullptr;
    return space ? space->TransformPoint(targetPosition) : targetPosition;
}

engine::Vector3 CameraEffect::WorldTargetRotation() const {
    const engine::Transform* space = localSpace ? ViewSpace(*this) : nullptr;
    if (!space) return targetRotation;
    return (space->rotation() * engine::Quaternion::Euler(targetRotation)).eulerAngles();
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
