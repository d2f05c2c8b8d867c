/*
 * Hangs a body part of the landed character on this object's Rigidbody by a joint and moves the
 * object, so the character is lifted and then carried between two positions. OnEnable places the
 * object, builds the joint and starts the camera's rise; FixedUpdate moves the object along the
 * current stretch and sets up the next; OnDisable removes the joint.
 */
#include "game/goal/JointEffect.h"

#include "engine/anim/CurveCodec.h"
#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/character/CharacterController.h"
#include "game/character/ObjectPath.h"
#include "game/flight/CameraMove.h"

using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(JointEffect)

void JointEffect::Reflect(engine::TypeBuilder<JointEffect>& t) {
    t.Field("animationCurve", &JointEffect::animationCurve)
        .Field("bodyPart", &JointEffect::bodyPart)
        .Field("upPosition", &JointEffect::upPosition)
        .Field("downPosition", &JointEffect::downPosition)
        .Field("upTime", &JointEffect::upTime)
        .Field("shakeTime", &JointEffect::shakeTime);
}

void JointEffect::OnEnable() {
    // The base step has to run first: it finds the character that CharacterPart reads.
    GoalEffect::OnEnable();
    engine::Rigidbody* part = CharacterPart(bodyPart);
    if (!part) return NoCharacter("lift");
    engine::Rigidbody* holder = GetComponent<engine::Rigidbody>();
    if (!holder) {
        engine::Log::Error("JointEffect on '{}': the effect object has no Rigidbody to hold the "
                           "character by; no lift",
                           ObjectPathOf(gameObject()));
        SetEnabled(false);
        return;
    }

    // The effect object goes to the part first, so the joint holds it where it is.
    transform()->SetPosition(part->transform()->position());
    // The object was placed in world space, but FixedUpdate blends local positions, so the start
    // is read back as a local one.
    startPosition = transform()->localPosition();
    endPosition = upPosition;
    maxTime = upTime;
    directionUp = true;

    engine::ConfigurableJoint* joint = part->gameObject()->AddComponent<engine::ConfigurableJoint>();
    // With automatic set-up on, the joint would work out the connected anchor itself; zero pins
    // the part to the holder's own origin.
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedAnchor(Vector3::zero);
    joint->xMotion = engine::ConfigurableJointMotion::Locked;
    joint->yMotion = engine::ConfigurableJointMotion::Locked;
    joint->zMotion = engine::ConfigurableJointMotion::Locked;
    joint->SetConnectedBody(holder);
    joint_ = joint;

    // The camera move is optional: without a main camera or a CameraMove on it, the lift still
    // plays.
    engine::Camera* camera = engine::Camera::main();
    if (CameraMove* move = camera ? camera->GetComponent<CameraMove>() : nullptr) {
        const engine::Transform* view = camera->transform();
        move->CameraMoveStart(view->position() + Vector3{0, CAMERA_RISE, 0},
                              view->localEulerAngles(), CAMERA_TIME, nullptr, this);
    }
}

// The handle is empty when OnEnable gave up before making a joint, or when the joint was destroyed
// along with the character.
void JointEffect::OnDisable() {
    // The hold belongs to the effect: a character left behind is let go.
    if (engine::ConfigurableJoint* joint = joint_.get()) engine::Destroy(joint);
    joint_ = nullptr;
}

void JointEffect::FixedUpdate() {
    if (!Advance()) return;
    // A stretch of no length counts as finished at once, which also avoids a division by zero.
    const float t = maxTime > 0 ? curTime / maxTime : 1;
    transform()->SetLocalPosition(
        Vector3::Lerp(startPosition, endPosition, animationCurve.Evaluate(t)));
    // For a stretch of 1 s, a sum of 0.99995 already ends it; without the slack it would take one
    // more 0.02 s step.
    if (t < 1 - kTimeSlack) return;
    curTime = 0;
    maxTime = shakeTime;
    // The lift ends at upPosition, so the next stretch runs up to down, the one after it down to
    // up, and so on. upTime serves only the lift; later stretches take shakeTime each.
    startPosition = directionUp ? upPosition : downPosition;
    endPosition = directionUp ? downPosition : upPosition;
    directionUp = !directionUp;
}
