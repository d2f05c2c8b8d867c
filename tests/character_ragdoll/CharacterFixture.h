#pragma once
// A fresh game runtime with the project's physics (gravity (0, -9.8, 0), fixed step 0.02 s) for
// the ragdoll tests, the shipped character prefabs, and the release as the character controller
// performs it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/PrefabLoader.h"
#include "game/character/BodyPart.h"
#include "game/character/GrabController.h"
#include "game/character/RagdollController.h"
#include "game/character/Tracking.h"

namespace ragdoll_test {

using namespace engine;

inline constexpr const char* kBasePrefab = "Prefabs/Character/Base/Character_Base";
inline constexpr float kStep = 0.02f;  ///< seconds, the engine's fixed step

class CharacterTest : public ::testing::Test {
protected:
    CharacterTest() : physics_(PhysicsSystem::Install(runtime_)) { RegisterSceneLoaders(); }

    /// Frames of exactly one physics step each.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) runtime_.Tick(kStep);
    }

    /// A live copy of a character prefab with its root at `rootPosition` (world units), woken;
    /// its Start (the ragdoll made kinematic) runs with the next Step.
    GameObject* Spawn(const std::string& prefab = kBasePrefab,
                      const Vector3& rootPosition = {0, 10, 0}) {
        GameObject* templ = Resources::LoadPrefabRoot(prefab);
        if (!templ) {
            ADD_FAILURE() << "no prefab " << prefab;
            return nullptr;
        }
        GameObject* go = Instantiate(templ);
        go->transform()->SetPosition(rootPosition);
        return go;
    }

    static RagdollController* Ragdoll(GameObject* character) {
        return character->GetComponent<RagdollController>();
    }
    static Rigidbody* Part(GameObject* character, BodyPart part) {
        return Ragdoll(character)->GetRagdollRigidbody(part);
    }

    /// The release as the character controller does it: the flying arm pose, the root's hinge
    /// and body gone, every part free.
    static void Release(GameObject* character) {
        if (auto* grab = character->GetComponent<GrabController>()) grab->Free();
        DestroyImmediate(character->GetComponent<HingeJoint>());
        DestroyImmediate(character->GetComponent<Rigidbody>());
        Ragdoll(character)->SetRagdollKinetic(false);
    }

    /// A static box; `tag` on its object.
    static GameObject* Block(const char* name, const Vector3& position, const Vector3& size,
                             const char* tag = "Untagged") {
        GameObject* go = GameObject::Create(name);
        go->SetTag(tag);
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }

    Runtime runtime_;
    PhysicsSystem& physics_;
};

}  // namespace ragdoll_test
