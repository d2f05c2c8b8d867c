#pragma once
// A goal's celebration stage in a fresh runtime (gravity (0, -9.8, 0), fixed step 0.02 s): a main
// camera with its glide, a floor, the basic character let go and lying on it, and a goal that
// holds the character's hip, under which a test builds effect objects, switched off until the
// test starts one as the goal does.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/PrefabLoader.h"
#include "game/character/AnimationManager.h"
#include "game/character/CharacterController.h"
#include "game/character/EffectController.h"
#include "game/character/GrabController.h"
#include "game/flight/CameraMove.h"
#include "game/goal/Goal.h"

namespace celebration_test {

using namespace engine;

inline constexpr float kStep = 0.02f;  ///< seconds, the engine's fixed step
inline const Vector3 kCameraStart{0, 3, -10};

class CelebrationTest : public ::testing::Test {
protected:
    CelebrationTest() : physics_(PhysicsSystem::Install(runtime_)) {
        RegisterSceneLoaders();
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->transform()->SetPosition(kCameraStart);
        camera->AddComponent<Camera>();
        cameraMove_ = camera->AddComponent<CameraMove>();
        cameraMove_->animationCurve = AnimationCurve::Linear(0, 0, 1, 1);

        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({30, 1, 30});

        GameObject* templ = Resources::LoadPrefabRoot("Prefabs/Character/Character_Basic");
        character_ = Instantiate(templ)->GetComponent<CharacterController>();
        character_->transform()->SetPosition({0, -1.1f, 0});
        Step();  // the ragdoll's Start makes it kinematic; then it is let go as at a release
        if (auto* grab = character_->GetComponent<GrabController>()) grab->Free();
        DestroyImmediate(character_->GetComponent<HingeJoint>());
        DestroyImmediate(character_->GetComponent<Rigidbody>());
        character_->RagdollController()->SetRagdollKinetic(false);
        Run(1.5f);  // lies on the floor

        goalObject_ = GameObject::Create("Goal");
        goal_ = goalObject_->AddComponent<Goal>();
        goal_->goalPartList.emplace_back(Hip()->GetComponent<Collider>());
    }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) runtime_.Tick(kStep);
    }
    /// Physics steps that make `seconds`.
    static int Steps(float seconds) { return static_cast<int>(std::lround(seconds / kStep)); }
    void Run(float seconds) { Step(Steps(seconds)); }

    /// A switched-off effect object under the goal at `position` (world units).
    GameObject* EffectObject(const char* name, Vector3 position = Vector3::zero) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(goalObject_->transform());
        go->transform()->SetPosition(position);
        go->SetActive(false);
        return go;
    }

    Rigidbody* Hip() const {
        return character_->RagdollController()->GetRagdollRigidbody(BodyPart::Hip);
    }
    Transform* CameraView() const { return Camera::main()->transform(); }

    /// The scene's dances: one, so that the dance a character gets is known.
    AnimatorController* InstallDance(const char* path = "Anim/Dance/Dance_Cheer") {
        auto* dance = Resources::Load<AnimatorController>(path);
        EXPECT_NE(dance, nullptr) << path;
        GameObject::Create("AnimationManager")
            ->AddComponent<AnimationManager>()
            ->runtimeAnimatorControllers.emplace_back(dance);
        return dance;
    }

    Runtime runtime_;
    PhysicsSystem& physics_;
    CameraMove* cameraMove_ = nullptr;
    Ref<CharacterController> character_;
    GameObject* goalObject_ = nullptr;
    Goal* goal_ = nullptr;
};

}  // namespace celebration_test
