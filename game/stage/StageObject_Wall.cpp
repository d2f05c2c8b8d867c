/*
 * Makes the rigid bodies found on creation kinematic, then hands them to physics when a player
 * collider enters the trigger.
 */
#include "game/stage/StageObject_Wall.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "game/stage/PlayerContact.h"

RAGSWING_REGISTER_COMPONENT(StageObject_Wall)

void StageObject_Wall::Awake() {
    rigidbodies.clear();
    for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->SetIsKinematic(true);
        rigidbodies.emplace_back(body);
    }
}

void StageObject_Wall::OnTriggerEnter(engine::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    // Later entries run this loop again and set the same state; an empty reference is skipped.
    for (const engine::Ref<engine::Rigidbody>& body : rigidbodies)
        if (body) body->SetIsKinematic(false);
}
