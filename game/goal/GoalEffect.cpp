/*
 * Finds the character an effect plays for, adds up curTime by the fixed step and ends the show
 * when that character goes away. OnEnable picks the character; FixedUpdate runs Advance, which a
 * derived class with its own step calls first. hadCharacter_ tells an effect that began without a
 * character, which keeps counting, from one that has lost its own.
 */
#include "game/goal/GoalEffect.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/character/CharacterController.h"
#include "game/character/ObjectPath.h"
#include "game/goal/Goal.h"

RAGSWING_REGISTER_COMPONENT(GoalEffect)

namespace {

bool Alive(const engine::Component* c) {
    if (!c || c->IsDestroyPending()) return false;
    for (const engine::Transform* t = c->transform(); t; t = t->parent())
        if (t->gameObject()->IsDestroyPending()) return false;
    return true;
}

}  // namespace

CharacterController* FindGoalCharacter(const engine::Component& effect) {
    if (const Goal* goal = effect.GetComponentInParent<Goal>(true)) {
        for (const engine::Ref<engine::Collider>& part : goal->goalPartList) {
            // The goal erases gone parts only on trigger events or in Clear, so its list can still
            // hold some here.
            if (!Alive(part.get())) continue;
            if (auto* character = part->GetComponentInParent<CharacterController>(true);
                Alive(character))
                return character;
        }
    }
    // Reached when there is no goal above the effect, or when no listed part leads to a living
    // character.
    CharacterController* any = engine::FindObjectOfType<CharacterController>();
    return Alive(any) ? any : nullptr;
}

void GoalEffect::Reflect(engine::TypeBuilder<GoalEffect>& t) {
    t.Field("curTime", &GoalEffect::curTime);
}

void GoalEffect::OnEnable() {
    curTime = 0;
    character_ = FindGoalCharacter(*this);
    hadCharacter_ = static_cast<bool>(character_);
}

void GoalEffect::FixedUpdate() {
    Advance();
}

bool GoalEffect::Advance() {
    if (hadCharacter_ && !Alive(character_.get())) {
        character_ = nullptr;
        hadCharacter_ = false;
        // This switches off the whole object, and with it the other effects on it.
        gameObject()->SetActive(false);
        return false;
    }
    curTime += engine::Time::fixedDeltaTime();
    return true;
}

engine::Rigidbody* GoalEffect::CharacterPart(BodyPart part) const {
    const CharacterController* character = Character();
    const ::RagdollController* ragdoll = character ? character->RagdollController() : nullptr;
    return ragdoll ? ragdoll->GetRagdollRigidbody(part) : nullptr;
}

void GoalEffect::NoCharacter(const char* what) {
    engine::Log::Error("{} on '{}': no character to {}; the effect does not play",
                       GetType().name, ObjectPathOf(gameObject()), what);
    // Only this component stops; other effects on the same object go on.
    SetEnabled(false);
}
