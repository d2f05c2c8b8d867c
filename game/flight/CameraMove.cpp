#include "game/flight/CameraMove.h"

#include <utility>

#include "engine/anim/CurveCodec.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

RAGSWING_REGISTER_COMPONENT(CameraMove)

using engine::Quaternion;
using engine::Vector3;

void CameraMove::Reflect(engine::TypeBuilder<CameraMove>& t) {
    t.Field("animationCurve", &CameraMove::animationCurve);
}

void CameraMove::Awake() {
    SetEnabled(false);
    engine::Camera* main = engine::Camera::main();
    cameraTransform = main ? main->transform() : transform();
}

void CameraMove::CameraMoveStart(Vector3 newTargetPosition, Vector3 newTargetRotation,
                                 float newArriveTime, std::function<void()> newArriveAction,
                                 const engine::Component* owner) {
    engine::Transform* camera = cameraTransform.get();
    if (!camera) {
        engine::Log::Error(
            "CameraMove on {}: no camera to move; the move and its arrival action "
            "are dropped",
            gameObject()->name());
        return;
    }
    if (animationCurve.length() == 0 && !std::exchange(warnedNoCurve_, true))
        engine::Log::Warning("CameraMove on {}: animationCurve has no keys; moves run linearly",
                             gameObject()->name());
    time = 0;
    arriveTime = newArriveTime;
    startPosition = camera->position();
    startRotation = camera->rotation();
    targetPosition = newTargetPosition;
    targetRotation = Quaternion::Euler(newTargetRotation);
    arriveAction = std::move(newArriveAction);
    owner_ = const_cast<engine::Component*>(owner);
    hasOwner_ = owner != nullptr;
    SetEnabled(true);
}

void CameraMove::MoveEnd() {
    SetEnabled(false);
    arriveAction = nullptr;
    owner_ = nullptr;
    hasOwner_ = false;
}

void CameraMove::LateUpdate() {
    engine::Transform* camera = cameraTransform.get();
    if (!camera || (hasOwner_ && !owner_)) {
        MoveEnd();  // the camera or the move's owner is gone: nothing left to carry or tell
        return;
    }
    time += engine::Time::deltaTime();
    float t = arriveTime > 0 ? time / arriveTime : 1.0f;
    // Sixty float frame times of 1/60 s add up to a hair under one second: a shortfall of mere
    // rounding counts as arrived, so a 1 s glide ends on the frame that completes the second.
    if (t >= 1.0f - kArrivalSlack) t = 1.0f;
    const float e = animationCurve.length() > 0 ? animationCurve.Evaluate(t) : t;
    camera->SetPositionAndRotation(Vector3::Lerp(startPosition, targetPosition, e),
                                   Quaternion::Lerp(startRotation, targetRotation, e));
    if (t < 1.0f) return;
    // Taken before it runs: the action may start the next move.
    std::function<void()> action = std::move(arriveAction);
    MoveEnd();
    if (action) action();
}
