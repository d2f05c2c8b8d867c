/*
 * Uses the component's enabled flag as the follow state: Awake clears it, FollowStart sets it and
 * FollowEnd clears it again. While it is set, each physics step damps the camera towards the
 * target plus distance, then turns it.
 */
#include "game/flight/CameraFollow.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "game/flight/CameraViewManager.h"

RAGSWING_REGISTER_COMPONENT(CameraFollow)

using engine::Quaternion;
using engine::Vector3;

void CameraFollow::Awake() {
    SetEnabled(false);
    engine::Camera* main = engine::Camera::main();
    cameraTransform = main ? main->transform() : transform();
}

// The offset is looked up once here, so a bar that becomes current later has no effect until the
// next ChangeView or FollowStart.
void CameraFollow::FollowStart(engine::Transform* newTarget, ViewType viewType) {
    FollowStart(newTarget, CameraViewManager::instance()
                               ? CameraViewManager::instance()->GetFlyCameraDistance(viewType)
                               : Vector3::zero);
}

void CameraFollow::FollowStart(engine::Transform* newTarget, Vector3 newDistance) {
    target = newTarget;
    distance = newDistance;
    SetEnabled(true);
}

// Starts nothing by itself: without a running follow the target is only stored.
void CameraFollow::ChangeTarget(engine::Transform* newTarget) {
    target = newTarget;
}

void CameraFollow::ChangeView(ViewType viewType) {
    if (CameraViewManager* views = CameraViewManager::instance())
        distance = views->GetFlyCameraDistance(viewType);
}

void CameraFollow::FollowEnd() {
    target = nullptr;
    SetEnabled(false);
}

void CameraFollow::FixedUpdate() {
    engine::Transform* aim = target.get();
    engine::Transform* camera = cameraTransform.get();
    if (!aim || !camera) return;
    const Vector3 goal = aim->position() + distance;
    // SmoothDamp updates velocity in place, which carries the motion on smoothly when the target
    // or offset changes.
    const Vector3 position =
        Vector3::SmoothDamp(camera->position(), goal, velocity, kSmoothTime,
                            engine::Mathf::Infinity, engine::Time::deltaTime());
    camera->SetPosition(position);
    // Turned from this object's orientation (the main camera's own) towards the target.
    const Vector3 look = aim->position() - position;
    // A camera exactly on the target has no look direction, so it keeps its rotation.
    const Quaternion towards =
        look.sqrMagnitude() > 0 ? Quaternion::LookRotation(look, Vector3::up) : camera->rotation();
    // With a still goal, a 90 degree gap shrinks to 81, then 72.9.
    camera->SetRotation(Quaternion::Slerp(transform()->rotation(), towards, kTurnRate));
}
