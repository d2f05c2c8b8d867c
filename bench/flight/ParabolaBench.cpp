// The aim line's curve on its per-frame path: while the player drags, every frame builds a new
// ParabolaFly over the three route objects and samples it every 0.1 s of curve time until 50 s
// past its end (the dotted line runs on until it meets the scene).
//
// Counters: time_per_sample (one GetPositionAtTime), allocs_per_update (heap allocations of one
// whole aim update: build, refresh, sampling; must be 0).

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/flight/ParabolaFly.h"
#include "tests/base/HeapCount.h"

namespace {

using engine::Vector3;

/// Seconds of curve time between two samples of the dotted line, and how far past the curve's
/// end it samples: the aim line's own stepping.
constexpr float kSampleStep = 0.1f;
constexpr float kPastEnd = 50;

/// The launch, highest and landing route objects of a typical throw.
struct Route {
    engine::Runtime runtime;
    engine::Transform* start = Place({0, 5, 0});
    engine::Transform* highest = Place({0, 8, 3});
    engine::Transform* landing = Place({0, 5, 6});

    static engine::Transform* Place(Vector3 p) {
        engine::GameObject* go = engine::GameObject::Create("Route");
        go->transform()->SetPosition(p);
        return go->transform();
    }
};

/// Samples the curve as the dotted line does; returns the number of samples taken.
int SampleLine(const ParabolaFly& fly, float& sink) {
    int samples = 0;
    for (float t = kSampleStep; t < fly.GetDuration() + kPastEnd; t += kSampleStep, ++samples) {
        const Vector3 p = fly.GetPositionAtTime(t);
        sink += p.x + p.y + p.z;
    }
    return samples;
}

void BM_GetPositionAtTime(benchmark::State& state) {
    Route route;
    ParabolaFly fly({route.start, route.highest, route.landing});
    fly.RefreshTransforms(1);
    float sink = 0;
    long long samples = 0;
    for (auto _ : state) {
        samples += SampleLine(fly, sink);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["time_per_sample"] = benchmark::Counter(
        static_cast<double>(samples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetPositionAtTime)->Unit(benchmark::kMicrosecond);

void BM_AimUpdate(benchmark::State& state) {
    Route route;
    float sink = 0, wobble = 0;
    long long allocations = 0, updates = 0;
    for (auto _ : state) {
        // The finger moves a little every frame, so the curve is rebuilt from new positions.
        wobble = wobble > 1 ? 0 : wobble + 0.01f;
        route.landing->SetPosition({0, 5, 6 + wobble});
        {
            heap::ScopedCount count;
            ParabolaFly fly({route.start, route.highest, route.landing});
            fly.RefreshTransforms(1);
            SampleLine(fly, sink);
            allocations += static_cast<long long>(count.Allocations());
        }
        ++updates;
        benchmark::DoNotOptimize(sink);
    }
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(updates));
}
BENCHMARK(BM_AimUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
