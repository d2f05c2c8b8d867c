#pragma once
// The aim sample scene (assets/Scenes/AimSample.scene.json) in a fresh headless runtime, after its
// first frame: a bar, its aiming camera, the shipped TrajectoryManager with the sample's fixed
// aim drawn, a pane of glass on the layer "IgnoreTrajectory" and a wall that cuts the line. The
// prefab tests check it and the aim benchmark drags across it.

#include <filesystem>

#include "engine/base/Paths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/SceneLoader.h"
#include "game/flight/TrajectoryManager.h"

namespace aim_test {

struct AimSample {
    engine::Runtime runtime;
    TrajectoryManager* aim = nullptr;
    bool loaded = false;

    AimSample() {
        const std::filesystem::path assets = std::filesystem::path(RAGSWING_SOURCE_DIR) / "assets";
        engine::Paths::SetAssetsDir(assets);
        engine::Resources::SetRoot((assets / "Resources").string());
        engine::RegisterSceneLoaders();
        engine::PhysicsSystem::Install(runtime);
        runtime.EmplaceSystem<engine::InputSystem>();
        loaded = engine::SceneLoader::Load("Scenes/AimSample.scene.json");
        runtime.Tick(1 / 60.0f);  // the sample's aim is set up and drawn on its first frame
        aim = TrajectoryManager::instance();
    }
    ~AimSample() {
        engine::Resources::UnloadAll();
        engine::Paths::SetAssetsDir({});
    }
    AimSample(const AimSample&) = delete;
    AimSample& operator=(const AimSample&) = delete;

    /// The z of a root object of the scene (the glass, the wall).
    float ZOf(const char* name) {
        engine::GameObject* go = runtime.scene().Find(name);
        return go ? go->transform()->position().z : 0.0f;
    }
};

}  // namespace aim_test
