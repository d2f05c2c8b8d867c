// Frame time and heap allocations of whole frames at 540x960 through SDL's offscreen driver (on a
// machine without a GPU: Mesa's llvmpipe). Each iteration is one whole frame: the frame's hooks,
// the UI canvas, then rendering, finished on the GL side (glFinish) so the software rasteriser's
// work counts. Try LP_NUM_THREADS=2 for a two-core phone.
//
//   BM_ShowcaseFrame/shadows:N  the showcase plus 200 lit objects, in three shadow set-ups: the
//                               showcase's blob shadows (one under each of the 200 objects too),
//                               the directional light's shadow map instead, and no shadows.
//   BM_ShowcaseUiFrame          the showcase (blob shadows, 200 lit objects) under the UI
//                               showcase's canvas: images, text in several scripts, a video.
//   BM_LobbyFrame               the game's main scene as it starts, waiting in the lobby under its
//                               canvas (a returning player who agreed before).
//   BM_StageFlightFrame         stage 1's clearing throw from the lift of the finger: the release
//                               and two seconds of the ragdoll in flight to the goal under the
//                               play screen's canvas, with the shadows the game draws.
//
// Reported: median and 95th percentile frame time in ms, draw calls per frame, and heap
// allocations per frame in steady state (after warm-up frames) on the frame's thread:
// allocs_per_frame by everything but the GL driver (our code, the C++ and C libraries, Bullet),
// driver_allocs_per_frame by the driver itself (Mesa's bookkeeping behind our GL calls). The
// rasteriser's worker threads allocate nothing in steady state.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/base/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Window.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/render/CanvasOverlay.h"
#include "game/data/save/UserDataManager.h"
#include "game/data/save/UserDataStore.h"
#include "game/ui/UIManager.h"
#include "tests/base/HeapCount.h"
#include "tests/window/Showcase.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;  // seconds of game time per frame
/// Untimed frames before the measured ones: caches, glyph atlases and buffers reach their size.
constexpr int kWarmUpFrames = 30;

/// 200 lit cubes and spheres on a grid around the showcase, each coloured by a property block
/// (as the game's random-colour decoration does).
void AddLitObjects(int count, Material* material, bool blobs) {
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("Lit");
        int x = i % 20, z = i / 20;
        go->transform()->SetPosition(
            {(x - 9.5f) * 1.6f, 0.4f + 0.3f * float(i % 3), 6.0f + z * 1.6f});
        go->transform()->SetLocalScale({0.7f, 0.7f, 0.7f});
        go->AddComponent<MeshFilter>()->mesh =
            Mesh::Builtin(i % 2 ? PrimitiveType::Sphere : PrimitiveType::Cube);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(material);
        MaterialPropertyBlock block;
        Color c((i * 37 % 100) / 100.0f, (i * 59 % 100) / 100.0f, (i * 83 % 100) / 100.0f, 1);
        block.SetColor(Material::kMainColor, c);
        block.SetColor(Material::kAmbinetColor, c);
        r->SetPropertyBlock(block);
        if (blobs) go->AddComponent<BlobShadow>()->size = 0.9f;
    }
}

/// One measured run: a window, a runtime with the UI canvas and the renderer, the content built
/// by `build`, warm-up frames, then the benchmark's frames timed and their allocations counted.
void RunFrames(benchmark::State& state, const RenderSettingsDef& def,
               const std::function<bool(Runtime&)>& build) {
    Window window;
    WindowSettings ws;
    ws.offscreen = true;
    ws.vsync = false;
    if (!window.Create(ws)) {
        state.SkipWithError("no GL context");
        return;
    }
    Input::Reset();
    Input::SetScreenSize({float(ws.width), float(ws.height)});
    std::vector<double> ms;
    ms.reserve(size_t(state.max_iterations));
    RenderStats stats;
    uint64_t counted = 0, driver = 0;
    {
        Runtime runtime(RuntimeSettings{.headless = false});
        auto* canvas = runtime.EmplaceSystem<ui::CanvasSystem>();
        auto* render = runtime.EmplaceSystem<RenderSystem>(def);
        ui::CanvasOverlay overlay;
        overlay.Install(*render, *canvas);
        if (!build(runtime)) {
            state.SkipWithError("the content did not load");
            return;
        }
        for (int i = 0; i < kWarmUpFrames; ++i) runtime.Tick(kFrame), glFinish();
        const uint64_t counted0 = heap::CountedAllocations(), driver0 = heap::DriverAllocations();
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            heap::CountThisThread(true);
            runtime.Tick(kFrame);
            glFinish();
            heap::CountThisThread(false);
            auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        counted = heap::CountedAllocations() - counted0;
        driver = heap::DriverAllocations() - driver0;
        stats = render->lastFrameStats();
        overlay.Uninstall();
        render->OnShutdown();
    }
    Resources::UnloadAll();
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) {
        return ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(p * ms.size()))];
    };
    const double frames = std::max<double>(1, double(ms.size()));
    state.counters["median_ms"] = pct(0.5);
    state.counters["p95_ms"] = pct(0.95);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["shadow_casters"] = stats.shadowCasters;
    state.counters["triangles"] = stats.triangles;
    state.counters["allocs_per_frame"] = double(counted - driver) / frames;
    state.counters["driver_allocs_per_frame"] = double(driver) / frames;
}

enum ShadowSetup { kBlob = 0, kShadowMap = 1, kNone = 2 };

/// The showcase plus the lit objects in one shadow set-up.
bool BuildShowcase(ShadowSetup setup, Material& lit) {
    if (!showcase::Load()) return false;
    AddLitObjects(200, &lit, setup == kBlob);
    if (setup != kBlob)
        for (BlobShadow* b : FindObjectsOfType<BlobShadow>()) b->SetEnabled(false);
    if (setup == kShadowMap && Light::main()) Light::main()->shadows = LightShadows::Soft;
    return true;
}

void BM_ShowcaseFrame(benchmark::State& state) {
    const auto setup = ShadowSetup(state.range(0));
    RenderSettingsDef def;
    def.shadowMapSize = setup == kShadowMap ? 1024 : 0;
    Material lit;
    RunFrames(state, def, [&](Runtime&) { return BuildShowcase(setup, lit); });
}

void BM_ShowcaseUiFrame(benchmark::State& state) {
    RenderSettingsDef def;
    def.shadowMapSize = 0;
    Material lit;
    RunFrames(state, def, [&](Runtime&) {
        return BuildShowcase(kBlob, lit) &&
               Instantiate(Resources::Load<GameObject>("Prefabs/UI/Showcase/UI_Showcase")) !=
                   nullptr;
    });
}

/// The game's main scene for a returning player (who agreed to the terms in the runtime's own
/// preferences), run until the lobby opens.
bool StartMainScene(Runtime& runtime) {
    PlayerPrefs::Install(std::make_unique<MemoryPreferences>());
    UserDataStore store(Settings::Get().GetString("saveCipherKey"), &PlayerPrefs::Instance());
    store.LoadAndRepair();
    store.SetAgreement(true);
    if (!store.Save()) return false;
    PhysicsSystem::Install(runtime);
    RegisterSceneLoaders();
    if (!SceneLoader::Load("Scenes/Main.scene.json")) return false;
    for (int i = 0; i < 600 && UIManager::instance()->currentStep() != GameStep::Lobby; ++i)
        runtime.Tick(kFrame);
    return UIManager::instance()->currentStep() == GameStep::Lobby;
}

void BM_LobbyFrame(benchmark::State& state) {
    if (!Settings::LoadDefault()) {
        state.SkipWithError("the settings do not load");
        return;
    }
    RunFrames(state, RenderSettingsDef{.shadowMapSize = 0}, StartMainScene);
}

void BM_StageFlightFrame(benchmark::State& state) {
    if (!Settings::LoadDefault()) {
        state.SkipWithError("the settings do not load");
        return;
    }
    // The renderer as the game makes it (RunLoop): its default shadow map, which the game's
    // light does not use.
    RunFrames(state, RenderSettingsDef{}, [](Runtime& runtime) {
        // A player's touches, timed as the solver's: play once the lobby is open, then stage
        // 1's clearing throw (the solver's drag) once the character swings. Pixels of the
        // 540 x 960 portrait screen.
        using Event = ScriptedTouches::Event;
        Event play{.t = 2.0, .position = {270, 200}};
        Event lift = play;
        lift.t = 2.1;
        lift.action = PointerAction::Up;
        Event drag{.t = 4.0, .position = {270, 300}, .isDrag = true, .dragTo = {317, 300},
                   .dragSeconds = 0.5f};
        Input::SetScreenSize({540, 960});
        runtime.AdoptSystem(std::make_unique<ScriptedTouches>(std::vector<Event>{play, lift, drag},
                                                              Vector2{540, 960}));
        runtime.EmplaceSystem<InputSystem>();
        if (!StartMainScene(runtime)) return false;
        // From the lift of the finger: the warm-up frames see the release, the measured ones the
        // flight.
        for (int i = 0; i < 900 && UIManager::instance()->currentStep() != GameStep::FlyStart; ++i)
            runtime.Tick(kFrame);
        return UIManager::instance()->currentStep() == GameStep::FlyStart;
    });
}

// shadows: 0 blob shadows (the showcase as shipped), 1 shadow map, 2 none.
BENCHMARK(BM_ShowcaseFrame)
    ->ArgName("shadows")
    ->Arg(kBlob)
    ->Arg(kShadowMap)
    ->Arg(kNone)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowcaseUiFrame)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LobbyFrame)->Iterations(300)->Unit(benchmark::kMillisecond);
// 120 frames: the flight of stage 1's throw, about two seconds.
BENCHMARK(BM_StageFlightFrame)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
