/*
 * Turns the contacts of many body parts into one reaction at a time. OnCollisionEnter latches
 * `use` and stores the reacting collider before it calls GenerateEffect, so an override can
 * already find the character through ContactCharacter. OnCollisionExit releases the latch when
 * that collider leaves, and Clear releases it from outside.
 */
#include "game/stage/Obstacle.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/character/CharacterController.h"
#include "game/stage/PlayerContact.h"

RAGSWING_REGISTER_COMPONENT(Obstacle)

namespace {

bool Holds(const std::vector<engine::Ref<engine::Collider>>& list, const engine::Collider* c) {
    return std::any_of(list.begin(), list.end(),
                       [c](const engine::Ref<engine::Collider>& r) { return r.get() == c; });
}

}  // namespace

void Obstacle::Clear() {
    use = false;
    colliderList.clear();
}

void Obstacle::GenerateEffect(engine::Vector3 /*point*/) {}

void Obstacle::OnCollisionEnter(const engine::Collision& collision) {
    if (use || !IsPlayerCollider(collision.collider) || Holds(colliderList, collision.collider))
        return;
    use = true;
    colliderList.emplace_back(collision.collider);
    // Without contact points, the position of the collision's transform stands in.
    const engine::Vector3 point = collision.contactCount() > 0 ? collision.GetContact(0).point
                                                               : collision.transform->position();
    GenerateEffect(point);
}

void Obstacle::OnCollisionExit(const engine::Collision& collision) {
    if (!IsPlayerCollider(collision.collider)) return;
    const auto before = colliderList.size();
    // A destroyed collider (the character re-created on a bar) reads as null: it has left too.
    std::erase_if(colliderList, [&](const engine::Ref<engine::Collider>& r) {
        return !r || r.get() == collision.collider;
    });
    // Only a removal may change `use`: if the hand reacted and the foot leaves, the list keeps its
    // size and the latch holds.
    if (colliderList.size() != before) use = !colliderList.empty();
}

CharacterController* Obstacle::ContactCharacter() const {
    for (const engine::Ref<engine::Collider>& c : colliderList)
        if (c)
            if (auto* character = c->gameObject()->GetComponentInParent<CharacterController>())
                return character;
    // Reached when the list is empty or its collider was destroyed, so callers must accept null.
    return nullptr;
}
