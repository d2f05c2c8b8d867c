/*
 * Turns a target between two angles on a timer. Start notes its rotation and sets the first angle,
 * Rotate or StageClearAction raises the flag, and Update poses the target until the time is up.
 */
#include "game/stage/ClearActionRotate.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

RAGSWING_REGISTER_COMPONENT(ClearActionRotate)

void ClearActionRotate::Reflect(engine::TypeBuilder<ClearActionRotate>& t) {
    t.Field("target", &ClearActionRotate::target)
        .Field("axis", &ClearActionRotate::axis)
        .Field("endTime", &ClearActionRotate::endTime)
        .Field("initWaitTime", &ClearActionRotate::initWaitTime)
        .Field("endWaitTime", &ClearActionRotate::endWaitTime)
        .Field("initAngle", &ClearActionRotate::initAngle)
        .Field("endAngle", &ClearActionRotate::endAngle)
        .Method("Rotate", &ClearActionRotate::Rotate);
}

void ClearActionRotate::Start() {
    if (!target) return;
    // Taken before the first turn, so that Pose measures from the unturned rotation and initAngle
    // is not counted twice.
    startRotation = target->localEulerAngles();
    target->Rotate(axis, initAngle, engine::Space::Self);
}

void ClearActionRotate::Rotate() {
    rotate = true;
}

void ClearActionRotate::StageClearAction(CharacterController* characterController) {
    ClearAction::StageClearAction(characterController);
    rotate = true;
}

void ClearActionRotate::Pose(float angle) {
    if (!target) return;
    target->SetLocalEulerAngles(startRotation);
    target->Rotate(axis, angle, engine::Space::Self);
}

void ClearActionRotate::Update() {
    if (!rotate) return;
    time += engine::Time::deltaTime();
    const float span = endTime > 0 ? endTime : 1e-6f;
    // With angles 0 to -100, endTime 1 and initWaitTime 0.2, the target is at -50 after 0.7 s.
    Pose(engine::Mathf::Lerp(initAngle, endAngle, (time - initWaitTime) / span));
    if (time >= endTime + initWaitTime + endWaitTime) {
        Pose(endAngle);
        rotate = false;
        // Since time is not reset, a later start goes straight to the end pose; completed_ keeps
        // that from reporting again.
        if (!completed_) {
            completed_ = true;
            ActionComplete();
        }
    }
}
