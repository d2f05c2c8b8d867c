// Frame time of the showcase plus 200 lit objects at 540x960 through SDL's offscreen driver (on a
// machine without a GPU: Mesa's llvmpipe). Each iteration is one whole frame: the frame's hooks,
// then rendering, finished on the GL side (glFinish) so the software rasteriser's work counts.
// Reported: median and 95th percentile frame time in ms, draw calls per frame. Three shadow
// set-ups: the showcase's blob shadows (one under each of the 200 objects too), the directional
// light's shadow map instead, and no shadows. Try LP_NUM_THREADS=2 for a two-core phone.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "tests/window/Showcase.h"

namespace {

using namespace engine;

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

enum ShadowSetup { kBlob = 0, kShadowMap = 1, kNone = 2 };

void BM_ShowcaseFrame(benchmark::State& state) {
    const auto setup = ShadowSetup(state.range(0));
    const bool shadows = setup == kShadowMap;
    Window window;
    WindowSettings ws;
    ws.offscreen = true;
    ws.vsync = false;
    if (!window.Create(ws)) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<double> ms;
    RenderStats stats;
    {
        Runtime runtime(RuntimeSettings{.headless = false});
        RenderSettingsDef def;
        def.shadowMapSize = shadows ? 1024 : 0;
        auto* render = runtime.EmplaceSystem<RenderSystem>(def);
        if (!showcase::Load()) {
            state.SkipWithError("showcase did not load");
            return;
        }
        Material lit;
        AddLitObjects(200, &lit, setup == kBlob);
        if (setup != kBlob)
            for (BlobShadow* b : FindObjectsOfType<BlobShadow>()) b->SetEnabled(false);
        if (setup == kShadowMap && Light::main()) Light::main()->shadows = LightShadows::Soft;
        for (int i = 0; i < 10; ++i) runtime.Tick(1.0f / 60), glFinish();  // warm caches
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            runtime.Tick(1.0f / 60);
            glFinish();
            auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        stats = render->lastFrameStats();
        render->OnShutdown();
    }
    RenderSettings::ResetForTests();
    Resources::UnloadAll();
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) {
        return ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(p * ms.size()))];
    };
    state.counters["median_ms"] = pct(0.5);
    state.counters["p95_ms"] = pct(0.95);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["shadow_casters"] = stats.shadowCasters;
    state.counters["triangles"] = stats.triangles;
}

// shadows: 0 blob shadows (the showcase as shipped), 1 shadow map, 2 none.
BENCHMARK(BM_ShowcaseFrame)
    ->ArgName("shadows")
    ->Arg(kBlob)
    ->Arg(kShadowMap)
    ->Arg(kNone)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
