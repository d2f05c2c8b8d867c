#include "game/goal/DanceEffect.h"

#include "engine/anim/Animator.h"
#include "engine/anim/CurveCodec.h"
#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/base/Function.h"
#include "game/character/AnimationManager.h"
#include "game/character/CharacterController.h"
#include "game/character/ObjectPath.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(DanceEffect)

void DanceEffect::Reflect(engine::TypeBuilder<DanceEffect>& t) {
    t.Field("coverAnimationCurve", &DanceEffect::coverAnimationCurve)
        .Field("jumpHeight", &DanceEffect::jumpHeight)
        .Field("coverTime", &DanceEffect::coverTime)
        .Field("cover", &DanceEffect::cover);
}

void DanceEffect::OnEnable() {
    GoalEffect::OnEnable();
    animatationStart = false;
    rollbackComplete = false;
    characterController = Character();
    CharacterController* character = characterController.get();
    engine::Rigidbody* hipBody = CharacterPart(BodyPart::Hip);
    if (!hipBody || !character->Tracking() || !character->RollbackPose())
        return NoCharacter("dance");

    character->RollbackPose()->CurrentPoseSetting();
    character->RagdollController()->SetRagdollKinetic(true);
    hip = hipBody->transform();
    target = character->transform();
    const Vector3 hipPosition = hip->position();
    target->SetPosition(hipPosition);
    hip->SetLocalPosition(Vector3::zero);

    endPosition = transform()->position();
    const Vector3 root = target->position();
    startPosition = {root.x, endPosition.y, root.z};
    highestPosition =
        Vector3{endPosition.x, startPosition.y, endPosition.z} + Vector3{0, jumpHeight, 0};
    perfectSpeed = Function::CalculatePerfectSpeed(startPosition, highestPosition, endPosition);

    startEulerAngle = hip->eulerAngles();
    startRotation_ = hip->rotation();
    target->SetEulerAngles(transform()->eulerAngles());
    // The root turned to face the way the dance faces; the hip keeps its tumble until the jump
    // straightens it.
    hip->SetRotation(startRotation_);

    if (perfectSpeed == Vector3::zero) {
        // No arc reaches the landing point (a jump height of 0 or less): the character lands at
        // once, straightened, instead of being drawn towards a start it would never leave.
        target->SetPosition(endPosition);
        character->RollbackPose()->Rollback(1);
        rollbackComplete = true;
        animatationStart = true;
        Dance();
    }
}

void DanceEffect::FixedUpdate() {
    if (!Advance()) return;
    if (Transform* lid = cover.get()) {
        const float closing = coverAnimationCurve.Evaluate(coverTime > 0 ? curTime / coverTime : 1);
        lid->SetLocalEulerAngles({engine::Mathf::Lerp(COVER_OPEN, COVER_CLOSED, closing), 0, 0});
    }
    Transform* root = target.get();
    CharacterController* character = characterController.get();
    if (!root || !character) return;
    if (!animatationStart) {
        if ((root->position() - startPosition).magnitude() < START_DISTANCE) {
            animatationStart = true;
            if (::Tracking* tracking = character->Tracking()) {
                tracking->target = root;
                // The jump reports back to this effect only while it exists.
                engine::Ref<DanceEffect> self(this);
                tracking->MoveStart(startPosition, perfectSpeed, JUMP_SPEED, [self](Vector3 v) {
                    if (DanceEffect* effect = self.get()) effect->Jump(v);
                });
            }
        } else {
            root->SetPosition(Vector3::MoveTowards(
                root->position(), startPosition,
                perfectSpeed.magnitude() * engine::Time::fixedDeltaTime()));
        }
        return;
    }
    if (rollbackComplete && root->position().y < endPosition.y + LAND_HEIGHT) Dance();
}

void DanceEffect::Jump(Vector3 velocity) {
    CharacterController* character = characterController.get();
    Transform* h = hip.get();
    Transform* root = target.get();
    if (rollbackComplete || !character || !h || !root || !character->RollbackPose()) return;
    ::RollbackPose& pose = *character->RollbackPose();
    if (velocity.y >= 0) {
        const float ratio =
            perfectSpeed.y > 0 ? (perfectSpeed.y - velocity.y) / perfectSpeed.y : 1;
        // The limbs return toward the rest pose; the hip rides the root (the rest pose's own
        // offset of the hip would pull it off the arc) and turns upright, to the way the root
        // faces, so that it needs no turn when it lands.
        pose.Rollback(ratio);
        h->SetLocalPosition(Vector3::zero);
        h->SetRotation(Quaternion::Slerp(startRotation_, root->rotation(), ratio));
        return;
    }
    pose.Rollback(1);
    h->SetLocalPosition(Vector3::zero);
    h->SetLocalEulerAngles(Vector3::zero);
    rollbackComplete = true;
}

void DanceEffect::Dance() {
    CharacterController* character = characterController.get();
    Transform* root = target.get();
    if (character && character->Tracking()) character->Tracking()->MoveEnd();
    if (root && root->childCount() > 0) {
        Transform* first = root->GetChild(0);
        first->SetLocalPosition(Vector3::zero);
        first->SetLocalEulerAngles(Vector3::zero);
    }
    engine::Animator* animator = root ? root->GetComponent<engine::Animator>() : nullptr;
    if (!animator) {
        engine::Log::Error("DanceEffect on '{}': the character's root has no Animator; no dance",
                           ObjectPathOf(gameObject()));
    } else if (AnimationManager* dances = AnimationManager::instance()) {
        animator->SetController(dances->GetRuntimeAnimatorController());
    }
    SetEnabled(false);
}
