// Frame loop and cloning costs: what one component update and one prefab instance cost.

#include <benchmark/benchmark.h>

#include "engine/core/FieldCodec.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

/// A typical small behaviour: integrates a value and touches its transform every frame.
class Spin : public Component {
    RAGSWING_COMPONENT(Spin, Component)
public:
    float speed = 1;  ///< degrees per second
    float angle = 0;
    void Update() override { angle += speed * Time::deltaTime(); }
    static void Reflect(TypeBuilder<Spin>& t);
};
void Spin::Reflect(TypeBuilder<Spin>& t) { t.Field("speed", &Spin::speed).Field("angle", &Spin::angle); }
RAGSWING_REGISTER_COMPONENT(Spin)

/// A component with no per-frame hooks: it must cost nothing per frame.
class Marker : public Component {
    RAGSWING_COMPONENT(Marker, Component)
public:
    int id = 0;
    Ref<Transform> target;
    static void Reflect(TypeBuilder<Marker>& t);
};
void Marker::Reflect(TypeBuilder<Marker>& t) { t.Field("id", &Marker::id).Field("target", &Marker::target); }
RAGSWING_REGISTER_COMPONENT(Marker)

void BM_FrameLoop(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    Runtime rt;
    for (int i = 0; i < objects; ++i) {
        GameObject* go = GameObject::Create("o");
        go->AddComponent<Spin>();
        go->AddComponent<Spin>()->speed = 2;
        go->AddComponent<Marker>();
    }
    rt.Tick(1 / 60.0f);  // Start everything
    for (auto _ : state) rt.Tick(1 / 60.0f);
    const double updates = 2.0 * objects;  // the Marker has no Update and is never called
    state.counters["s_per_component_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * updates,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateDestroy(benchmark::State& state) {
    Runtime rt;
    // A 20-object template: a root, 4 limbs of 4 parts and 3 extras, each with two components.
    Scene& assets = Scene::Assets();
    GameObject* root = assets.NewObject("template", nullptr);
    root->AddComponent<Spin>();
    std::vector<GameObject*> all{root};
    for (int limb = 0; limb < 4; ++limb) {
        Transform* parent = root->transform();
        for (int part = 0; part < 4; ++part) {
            GameObject* go = assets.NewObject("part", parent);
            go->AddComponent<Spin>();
            go->AddComponent<Marker>()->target = root->transform();
            parent = go->transform();
            all.push_back(go);
        }
    }
    for (int i = 0; i < 3; ++i) all.push_back(assets.NewObject("extra", root->transform()));
    for (auto _ : state) {
        GameObject* copy = Instantiate(root);
        benchmark::DoNotOptimize(copy);
        DestroyImmediate(copy);
    }
    state.counters["objects"] = static_cast<double>(all.size());
    DestroyImmediate(root);
}
BENCHMARK(BM_InstantiateDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
