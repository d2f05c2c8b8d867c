#include "game/character/RagdollCollision.h"

#include <utility>

#include "engine/core/FieldCodec.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

RAGSWING_REGISTER_COMPONENT(RagdollCollision)

namespace {

/// The character's own parts and the walls never count as touching the world.
bool IsIgnored(const engine::GameObject* go) {
    return go && (go->CompareTag("Player") || go->CompareTag("Wall"));
}

}  // namespace

void RagdollCollision::Initialize(std::function<void()> action) {
    contactAction = std::move(action);
    if (contactAction) SetEnabled(true);
}

void RagdollCollision::OnCollisionEnter(const engine::Collision& collision) {
    // The collider's own object, or the object of the body it belongs to, carries the tag.
    if (IsIgnored(collision.gameObject)) return;
    if (collision.rigidbody && IsIgnored(collision.rigidbody->gameObject())) return;
    SetEnabled(false);
    // Run from a copy: the action may set a new action on this very watch while it runs.
    if (std::function<void()> action = contactAction) action();
}
