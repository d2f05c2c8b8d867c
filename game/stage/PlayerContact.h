#pragma once
// Whether a contact is the character's: every body part of the ragdoll carries the tag "Player"
// on the collider's own object (a collider on a child of a body part answers for its body).

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

inline bool IsPlayerCollider(const engine::Collider* collider) {
    if (!collider) return false;
    if (collider->gameObject()->CompareTag("Player")) return true;
    const engine::Rigidbody* body = collider->attachedRigidbody();
    return body && body->gameObject()->CompareTag("Player");
}
