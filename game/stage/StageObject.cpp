/*
 * Shared helpers for the stage's interactive objects: a contact is tested for the Player tag, then
 * resolved to the character to act on, and the main camera's view can be switched. A missing
 * collider, camera or follow component gives false or no action.
 */
#include "game/stage/StageObject.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/character/CharacterController.h"
#include "game/flight/CameraFollow.h"
#include "game/stage/Stage.h"

RAGSWING_REGISTER_COMPONENT(StageObject)

void StageObject::StageClearAction(CharacterController* /*characterController*/) {}

bool StageObject::IsPlayer(const engine::GameObject* other) {
    return other && other->CompareTag("Player");
}

bool StageObject::IsPlayer(const engine::Collider* other) {
    if (!other) return false;
    // The collider's own object may be untagged, so the object of the body it is attached to is
    // tried next.
    if (IsPlayer(other->gameObject())) return true;
    const engine::Rigidbody* body = other->attachedRigidbody();
    return body && IsPlayer(body->gameObject());
}

Stage* StageObject::OwnerStage() const {
    return GetComponentInParent<Stage>(true);
}

CharacterController* StageObject::CurrentCharacter(const engine::GameObject* bodyPart) const {
    // Inside a stage its answer is final, even when null; the body part's ancestors are searched
    // only without a stage.
    if (Stage* stage = OwnerStage()) return stage->CurrentCharacter();
    return bodyPart ? bodyPart->GetComponentInParent<CharacterController>(true) : nullptr;
}

void StageObject::ChangeView(ViewType viewType) {
    engine::Camera* camera = engine::Camera::main();
    if (CameraFollow* follow = camera ? camera->GetComponent<CameraFollow>() : nullptr)
        follow->ChangeView(viewType);
}
