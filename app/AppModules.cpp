#include "app/AppModules.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/core/RunReport.h"
#include "engine/core/Scene.h"

#if RAGSWING_HAVE_SCENE && __has_include("engine/scene/SceneLoader.h")
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/SceneLoader.h"
#define RAGSWING_SCENE_READY 1
#endif

namespace ragswing {

using namespace engine;

struct AppModules::State {
    Runtime* runtime = nullptr;
    std::string content;
};

AppModules::AppModules() : state_(std::make_unique<State>()) {}
AppModules::~AppModules() = default;

bool AppModules::Start(Runtime& runtime, const AppOptions& o, std::string& error) {
    state_->runtime = &runtime;
    std::string scene = o.scene;
    if (scene.empty()) scene = (Paths::AssetsDir() / "Scenes" / "Main.scene.json").string();
#if RAGSWING_SCENE_READY
    RegisterSceneLoaders();
    if (!SceneLoader::Load(scene)) {
        error = "cannot load the scene " + scene + " (the log names the problem)";
        return false;
    }
#else
    (void)error;
#endif
    state_->content = scene;
    RunReport::Set("content", scene);
    return true;
}

bool AppModules::BeginFrame() { return true; }
void AppModules::EndFrame() {}
void AppModules::Finish(const AppOptions&) {}

void AppModules::PrintSummary() const {
    std::printf("ragswing: content %s, %zu objects in the scene\n", state_->content.c_str(),
                state_->runtime ? state_->runtime->scene().objectCount() : 0);
}

}  // namespace ragswing
