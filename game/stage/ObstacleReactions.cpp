/*
 * Plays the shared obstacle effects through EffectManager, and does nothing while there is no
 * manager. SetOnFire chooses the transform to attach to, requests the fire there, then gives the
 * character's mesh to the fire's particle systems.
 */
#include "game/stage/ObstacleReactions.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/CharacterController.h"
#include "game/character/RagdollController.h"
#include "game/goal/Effect.h"
#include "game/goal/EffectManager.h"

void SpawnBlood(engine::Vector3 point) {
    if (EffectManager* effects = EffectManager::instance())
        effects->GenerateEffect(point, EffectType::blood_Yellow);
}

void SetOnFire(CharacterController* character) {
    EffectManager* effects = EffectManager::instance();
    if (!character || !effects) return;
    engine::SkinnedMeshRenderer* mesh = character->Mesh();
    engine::Transform* at = character->transform();
    // The root stays the attachment point if the ragdoll or its hip is absent too.
    if (!mesh)
        if (RagdollController* ragdoll = character->RagdollController())
            if (engine::Rigidbody* hip = ragdoll->GetRagdollRigidbody(BodyPart::Hip))
                at = hip->transform();
    Effect* fire = effects->GenerateEffect(at, EffectType::fire);
    // Without a mesh the flames keep their own emission shape.
    if (!fire || !mesh) return;
    for (engine::ParticleSystem* system :
         fire->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        system->SetSkinnedMeshShape(mesh);
}
