#pragma once
// A small stage world for the obstacle tests: a fresh runtime with physics (fixed step 0.02 s, one
// step a frame), an EffectManager whose blood and fire templates are built in code, body parts
// as the ragdoll's (dynamic spheres tagged "Player", weightless so they stay where they are put)
// and the shipped character for the reactions that act on a whole character.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/PrefabLoader.h"
#include "game/character/BodyPart.h"
#include "game/character/CharacterController.h"
#include "game/character/GrabController.h"
#include "game/character/RagdollController.h"
#include "game/goal/Blood.h"
#include "game/goal/EffectManager.h"
#include "game/goal/Fire.h"

namespace obstacle_test {

using namespace engine;

inline constexpr float kStep = 0.02f;  ///< seconds, the engine's fixed step

class ObstacleTest : public testing::Test {
public:
    ObstacleTest() {
        PhysicsSystem::Install(runtime_);
        RegisterSceneLoaders();
        EffectManager* effects = EffectManager::instance();
        effects->effectObject = {EffectTemplate<Blood>("Blood", EffectType::blood_Yellow),
                                 EffectTemplate<Fire>("Fire", EffectType::fire)};
    }

    template <class T>
    static GameObject* EffectTemplate(const char* name, EffectType type) {
        GameObject* go = Scene::Assets().NewObject(name, nullptr);
        T* effect = go->AddComponent<T>();
        effect->effectType = type;
        effect->effectTime = 10;  // outlives every case: each spawn stays visible
        return go;
    }

    /// Frames of exactly one physics step each.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) runtime_.Tick(kStep);
    }
    void Run(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }

    /// A body part of the ragdoll at `position`: a dynamic sphere without gravity.
    static GameObject* Part(const char* name, Vector3 position, const char* tag = "Player") {
        GameObject* go = GameObject::Create(name);
        go->SetTag(tag);
        go->transform()->SetPosition(position);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        go->AddComponent<SphereCollider>()->SetRadius(0.25f);
        return go;
    }
    /// A box obstacle of type T at `position` (1 x 1 x 1 unless told), woken with `setup` run
    /// on its fields first, as the prefab loader does.
    template <class T, class Setup>
    static T* Make(Vector3 position, Setup setup, Transform* parent = nullptr,
                   Vector3 size = {1, 1, 1}) {
        GameObject* go = GameObject::Create(T::StaticType().name);
        if (parent) go->transform()->SetParent(parent, false);
        go->SetActive(false);
        go->transform()->SetLocalPosition(position);
        go->AddComponent<BoxCollider>()->SetSize(size);
        T* obstacle = go->AddComponent<T>();
        setup(*obstacle);
        go->SetActive(true);
        return obstacle;
    }
    template <class T>
    static T* Make(Vector3 position) {
        return Make<T>(position, [](T&) {});
    }

    /// The shipped character, let go above `at` (its root there) as the release leaves it: every
    /// body part a free rigid body falling under gravity.
    GameObject* FallingCharacter(Vector3 at) {
        GameObject* templ = Resources::LoadPrefabRoot("Prefabs/Character/Base/Character_Base");
        if (!templ) {
            ADD_FAILURE() << "no character prefab";
            return nullptr;
        }
        GameObject* go = Instantiate(templ);
        go->transform()->SetPosition(at);
        Step();  // its Start makes the ragdoll kinematic
        if (auto* grab = go->GetComponent<GrabController>()) grab->Free();
        DestroyImmediate(go->GetComponent<HingeJoint>());
        DestroyImmediate(go->GetComponent<Rigidbody>());
        go->GetComponent<RagdollController>()->SetRagdollKinetic(false);
        return go;
    }
    static Rigidbody* Hip(GameObject* character) {
        return character->GetComponent<RagdollController>()->GetRagdollRigidbody(BodyPart::Hip);
    }

    /// Effects of type T switched on anywhere in the scene.
    template <class T>
    static int Active() {
        return static_cast<int>(FindObjectsOfType<T>().size());
    }

    Runtime runtime_;
};

}  // namespace obstacle_test
