#pragma once
// A fresh game runtime with the project's physics and layers for the stage objects' tests: a
// character that flies the guided flight as after a release, "Player" parts, and frames of one
// physics step each.

#include <gtest/gtest.h>

#include "engine/core/FieldCodec.h"
#include "game/character/CharacterController.h"
#include "tests/character_ragdoll/CharacterFixture.h"

namespace stage_objects_test {

using namespace engine;
using ragdoll_test::kStep;

class StageObjectsTest : public ragdoll_test::CharacterTest {
protected:
    /// Seconds of frames, one physics step each.
    void RunFor(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }

    /// A character let go at `hip` (world units) on a guided flight with `velocity`; its contact
    /// watch ends the flight at the first touch of the world, as after a real release.
    GameObject* Flying(const Vector3& hip, const Vector3& velocity) {
        // The whole body at the start (the guided flight moves the hip alone): the hip's place
        // under the root, from a first copy.
        GameObject* probe = Spawn();
        const Vector3 hipFromRoot = Hip(probe)->position() - probe->transform()->position();
        DestroyImmediate(probe);
        GameObject* character = Spawn(ragdoll_test::kBasePrefab, hip - hipFromRoot);
        Step();  // its Start: the ragdoll held kinematic for the swing
        Release(character);
        character->GetComponent<CharacterController>()->Fly = true;
        Tracking* tracking = character->GetComponent<Tracking>();
        tracking->MoveStart(hip, velocity, 1);
        return character;
    }
    static Tracking* TrackingOf(GameObject* character) {
        return character->GetComponent<Tracking>();
    }
    static Transform* Hip(GameObject* character) {
        return Part(character, BodyPart::Hip)->transform();
    }

    /// A body part of the character for trigger tests: a small "Player" ball held in place.
    static Collider* PlayerPart(const char* name, const Vector3& at) {
        GameObject* go = GameObject::Create(name);
        go->SetTag("Player");
        go->transform()->SetPosition(at);
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* ball = go->AddComponent<SphereCollider>();
        ball->SetRadius(0.2f);
        return ball;
    }
    /// An object with a trigger box of `size` at `at`, for the component `T` added to it.
    template <class T>
    static T* WithTrigger(const char* name, const Vector3& at, const Vector3& size = {1, 1, 1}) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return go->AddComponent<T>();
    }
};

}  // namespace stage_objects_test
