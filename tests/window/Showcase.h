#pragma once
// The showcase scene as tests and the render benchmark use it: loaded from
// assets/Scenes/Showcase.scene.json into the running scene.

#include "engine/core/Runtime.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/SceneLoader.h"

namespace showcase {

inline bool Load() {
    engine::RegisterSceneLoaders();
    return engine::SceneLoader::Load("Scenes/Showcase.scene.json");
}

}  // namespace showcase
