#pragma once
// A fresh game runtime with the project's physics (gravity (0, -9.8, 0), fixed step 0.02 s), the
// shipped tables and templates, and the aim as the aiming hands it over (a launch angle, a launch
// point, a launch velocity, set by each test). Frames are one physics step each.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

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
#include "game/base/Function.h"
#include "game/character/BodyPart.h"
#include "game/character/CharacterController.h"
#include "game/character/HorizontalBar.h"
#include "game/character/TrajectoryHooks.h"
#include "game/data/save/UserDataManager.h"
#include "game/data/tables/DataManager.h"

namespace bar_test {

using namespace engine;

inline constexpr const char* kBarPrefab = "Prefabs/HorizontalBar/Bar/HorizontalBar";
inline constexpr const char* kMoveBarPrefab = "Prefabs/HorizontalBar/Bar/HorizontalBarMove";
inline constexpr float kStep = 0.02f;   ///< seconds, the engine's fixed step
inline constexpr float kRadius = 2.5f;  ///< world units from the bar's axis to a character's root

/// The bar's frame told to `c` as the stage tells it: throw direction, down, centre.
inline void TellFrame(CharacterController* c, HorizontalBar* bar) {
    const Transform* centre = bar->HorizontalBarCenter();
    c->SetStandardVector(centre->forward(), -centre->up(), centre->position());
}

/// The player's chosen character on `bar`, told the bar's frame.
inline CharacterController* Hang(HorizontalBar* bar) {
    CharacterController* c = bar->GenerateCharacter(nullptr);
    if (c) TellFrame(c, bar);
    return c;
}

/// The swing angle of `c` on its bar, degrees 0 up to 360.
inline float AngleOf(const CharacterController* c) {
    return Function::GetAngle(c->transform()->position(), c->originPosition, c->standardVector,
                              c->forwardVetor);
}

/// The aim's launch point for `bar`: 1.2 units from its centre, 45 degrees forward of
/// straight down.
inline Vector3 LaunchPointOf(const HorizontalBar* bar) {
    const Transform* centre = bar->HorizontalBarCenter();
    const Vector3 down = -centre->up(), forward = centre->forward();
    return centre->position() + (down + forward).normalized() * 1.2f;
}

inline Rigidbody* Hip(const CharacterController* c) {
    return c->RagdollController()->GetRagdollRigidbody(BodyPart::Hip);
}

/// Where a character's hip stands, and its velocity, after the game's physics-step hooks and
/// before the physics world steps: the moment the guided flight has just placed it.
class HipProbe final : public RuntimeSystem {
public:
    int order() const override { return 50; }  // the physics world steps at 100
    void OnPhysicsStep(float) override {
        const Rigidbody* hip = character ? Hip(character) : nullptr;
        if (!hip) return;
        position.push_back(hip->transform()->position());
        velocity.push_back(hip->velocity());
    }
    Ref<CharacterController> character;
    std::vector<Vector3> position;
    std::vector<Vector3> velocity;
};

class BarTest : public ::testing::Test {
protected:
    BarTest() : physics_(PhysicsSystem::Install(runtime_)) {
        RegisterSceneLoaders();
        DataManager::instance()->Load([] {});
        TrajectoryHooks& aim = TrajectoryHooks::Current();
        aim.ShootAngle = [this] { return shootAngle; };
        aim.LaunchPosition = [this] { return launchPosition; };
        aim.PerfectSpeed = [this] { return perfectSpeed; };
        aim.ParabolaSetting = [this](float a, float b, float c, float d, float e, float f) {
            handedRanges.push_back({a, b, c, d, e, f});
        };
        runtime_.AddSystem(&probe);
    }
    ~BarTest() override { runtime_.RemoveSystem(&probe); }

    /// Frames of exactly one physics step each.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) runtime_.Tick(kStep);
    }

    /// A live bar from `prefab` made at `position` (world units), as a stage's template places
    /// it. Its entry refuses every catch until a test installs a request of its own.
    HorizontalBar* MakeBar(const Vector3& position, const char* prefab = kBarPrefab) {
        GameObject* templ = Resources::LoadPrefabRoot(prefab);
        if (!templ) {
            ADD_FAILURE() << "no prefab " << prefab;
            return nullptr;
        }
        GameObject* go = Instantiate(templ, position, Quaternion::identity);
        auto* bar = go->GetComponent<HorizontalBar>();
        bar->horizontalBarEnter->SetHorizontalBarEnter([](HorizontalBar*, float) { return false; });
        return bar;
    }

    Runtime runtime_;
    PhysicsSystem& physics_;
    HipProbe probe;
    float shootAngle = 45;
    Vector3 launchPosition;
    Vector3 perfectSpeed;
    std::vector<std::array<float, 6>> handedRanges;
};

/// The ballistic point at path time `t` seconds.
inline Vector3 Arc(Vector3 p0, Vector3 v0, Vector3 g, float t) {
    return p0 + v0 * t + g * (0.5f * t * t);
}

}  // namespace bar_test
