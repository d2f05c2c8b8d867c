/*
 * Runs a reversible blend on one clock: time counts up while state is true and down while it is
 * false, and time / playTime poses both legs. Leg sets the direction and enables the component,
 * and Update disables it again at either end. The clock is kept on a reversal, so a blend turned
 * round at 0.2 seconds needs 0.2 seconds back and does not jump.
 */
#include "game/character/LegController.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"

using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(LegController)

void LegController::Reflect(engine::TypeBuilder<LegController>& t) {
    t.Field("playTime", &LegController::playTime)
        .Field("leftLegStartRotation", &LegController::leftLegStartRotation)
        .Field("rightLegStartRotation", &LegController::rightLegStartRotation)
        .Field("leftLegEndRotation", &LegController::leftLegEndRotation)
        .Field("rightLegEndRotation", &LegController::rightLegEndRotation)
        .Field("leftLeg", &LegController::leftLeg)
        .Field("rightLeg", &LegController::rightLeg)
        .Field("time", &LegController::time)
        .Field("state", &LegController::state)
        .Method("GameReset", &LegController::GameReset)
        .Method("Leg", &LegController::Leg);
}

void LegController::Initialize(engine::Transform* left, engine::Transform* right) {
    leftLeg = left;
    rightLeg = right;
}

void LegController::GameReset() {
    time = 0;
    // With state false again, the next Leg(true) counts as a change of direction and is not
    // dropped by the equality check there.
    state = false;
    SetBlend(0);
    SetEnabled(false);
}

void LegController::Leg(bool value) {
    if (value == state) return;
    state = value;
    SetEnabled(true);
}

void LegController::Update() {
    time += state ? engine::Time::deltaTime() : -engine::Time::deltaTime();
    // Without a length the blend has no middle: it is at the end its direction points to (this
    // also keeps 0 / 0 from turning the legs' angles into NaNs).
    const float r = playTime > 0 ? time / playTime : (state ? 1.0f : 0.0f);
    if (r >= 1) {
        // Cuts off the overshoot. With playTime 0.5, a time left at 0.52 would hold the legs still
        // for the first 0.02 seconds of the way back.
        time = playTime > 0 ? playTime : 0;
        SetBlend(1);
        SetEnabled(false);
    } else if (r <= 0) {
        time = 0;
        SetBlend(0);
        SetEnabled(false);
    } else {
        SetBlend(r);
    }
}

void LegController::SetBlend(float ratio) {
    // Component by component, as the angles are stored (no wrap-around at 360 degrees).
    if (leftLeg)
        leftLeg->SetLocalEulerAngles(
            Vector3::Lerp(leftLegStartRotation, leftLegEndRotation, ratio));
    if (rightLeg)
        rightLeg->SetLocalEulerAngles(
            Vector3::Lerp(rightLegStartRotation, rightLegEndRotation, ratio));
}
