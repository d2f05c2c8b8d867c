#include "app/AppModules.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioDevice.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/core/Application.h"
#include "engine/core/RunReport.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/DebugDraw.h"
#include "engine/runner/RunLoop.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/HouseAdService.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/render/CanvasOverlay.h"
#include "game/core/GameManager.h"

namespace ragswing {

using namespace engine;

namespace {
/// Hands the physics world's shapes and contacts to the renderer's debug lines while the
/// developer overlay's toggle is on (just before the render).
class PhysicsDebugLines final : public RuntimeSystem, public PhysicsDebugDraw {
public:
    int order() const override { return 999; }
    void OnRender() override {
        if (!DebugDraw::enabled()) return;
        if (PhysicsSystem* p = PhysicsSystem::Current()) p->DebugDraw(*this);
    }
    void Line(const Vector3& from, const Vector3& to, const Color& color) override {
        DebugDraw::Line(from, to, color);
    }
};
}  // namespace

struct AppModules::State {
    Runtime* runtime = nullptr;
    std::string content;
    ui::CanvasSystem* canvas = nullptr;
    ui::CanvasOverlay canvasOverlay;  ///< the UI canvas drawn through the renderer's 2D pass
    AudioDevice audio;
};

AppModules::AppModules() : state_(std::make_unique<State>()) {}
AppModules::~AppModules() = default;

std::string AppModules::SceneFile(const AppOptions& o) {
    if (!o.scene.empty()) return o.scene;
    return (Paths::AssetsDir() / "Scenes" / "Main.scene.json").string();
}

void AppModules::Install(Runtime& runtime) {
    State& s = *state_;
    s.runtime = &runtime;
    // Physics: the world of this run (the game's helpers read its gravity).
    PhysicsSystem::Install(runtime);
    // The UI canvas: touches to buttons and sliders (headless runs too), the over-UI test.
    s.canvas = runtime.EmplaceSystem<ui::CanvasSystem>();
    // The studio's house ads: what the game's ad bridge shows, over the game, headless too.
    runtime.EmplaceSystem<HouseAdService>(HouseAdSettings::FromSettings());
}

bool AppModules::Start(RunContext& view, const AppOptions& o, std::string& error) {
    State& s = *state_;
    Runtime& runtime = *s.runtime;
    if (view.render) {
        runtime.EmplaceSystem<PhysicsDebugLines>();
        // Blob shadows sit on whatever solid lies below, looking past the layers each shadow
        // ignores (its prefab says which: a character's shadow ignores the character's parts).
        BlobShadow::SetGroundProbe([](const Vector3& from, float maxDistance,
                                      uint32_t ignoreLayers, float& groundY) {
            const int32_t mask = Physics::kDefaultRaycastLayers & ~int32_t(ignoreLayers);
            RaycastHit hit;
            if (!Physics::Raycast(from, Vector3::down, hit, maxDistance, mask,
                                  QueryTriggerInteraction::Ignore))
                return false;
            groundY = hit.point.y;
            return true;
        });
        s.canvasOverlay.Install(*view.render, *s.canvas);
        // Offscreen runs are for pictures; a machine without sound hardware or a sound server
        // stays silent without asking ALSA (which prints its failures straight to the terminal).
#ifdef __EMSCRIPTEN__
        const bool soundAround = true;  // a browser always has Web Audio
#else
        const char* pulse = std::getenv("PULSE_SERVER");
        const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        bool soundAround = std::filesystem::exists("/dev/snd", ec) || (pulse && *pulse) ||
                           (runtimeDir && std::filesystem::exists(
                                              std::filesystem::path(runtimeDir) / "pulse", ec));
#endif
        if (!view.window->isOffscreen() && soundAround)
            s.audio.Open();  // silent and harmless when it fails
        Application::SetOnPauseChanged([&audio = s.audio](bool paused) { audio.SetPaused(paused); });
    }

    const std::string scene = SceneFile(o);
    RegisterSceneLoaders();
    if (!SceneLoader::Load(scene)) {
        error = "cannot load the scene " + scene + " (the log names the problem)";
        return false;
    }
    s.content = scene;
    RunReport::Set("content", scene);
    // The game starts at --stage instead of the saved stage; a scene without the game (a
    // stand-in for a stage) plays as it is.
    if (GameManager* game = o.stage ? FindObjectOfType<GameManager>() : nullptr)
        game->startStageNo = *o.stage;
    return true;
}

void AppModules::Finish() {
    State& s = *state_;
    s.canvasOverlay.Uninstall();
    Application::SetOnPauseChanged(nullptr);
    s.audio.Close();
}

void AppModules::PrintSummary() const {
    const State& s = *state_;
    std::printf("ragswing: content %s, %zu objects in the scene\n", s.content.c_str(),
                s.runtime ? s.runtime->scene().objectCount() : 0);
    for (const auto& [key, value] : RunReport::Data().items())
        if (key != "content") std::printf("ragswing: %s = %s\n", key.c_str(), value.dump().c_str());
    if (PhysicsSystem* p = PhysicsSystem::Current()) {
        PhysicsSystem::Stats st = p->stats();
        std::printf("ragswing: physics %d bodies, %d colliders, %d joints\n", st.bodies,
                    st.colliders, st.joints);
    }
}

}  // namespace ragswing
