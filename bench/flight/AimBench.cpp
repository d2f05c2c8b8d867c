// The aim on its per-frame path while the player drags, in the aim sample scene: the finger
// moves, TrajectoryManager's Press turns the drag into a width and a height, places the route
// objects, builds the curve, and lays the dotted line from its pooled dots with one ray cast per
// dot until the line meets the scene.
//
// Args: 0 = the sample as shipped (the line ends at the wall), 1 = the wall switched off (the line
// runs on past the landing point down to the ground: about twice the dots and rays).
// Counters: dots (dots shown, one ray each), allocs_per_update (heap allocations of one whole aim
// update, Bullet's included; must be 0).

#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "tests/base/HeapCount.h"
#include "tests/flight_aim/AimSample.h"

namespace {

using engine::Input;
using engine::PointerAction;
using engine::Vector2;

void BM_AimDrag(benchmark::State& state) {
    aim_test::AimSample sample;
    if (!sample.loaded || !sample.aim) {
        state.SkipWithError("the aim sample scene did not load");
        return;
    }
    if (state.range(0) == 1) sample.runtime.scene().Find("Wall")->SetActive(false);
    // A finger down at the middle of the screen, accepted by the dispatcher.
    Input::Feed(0, PointerAction::Down, {270, 300});
    sample.runtime.Tick(1 / 60.0f);
    TrajectoryManager* aim = sample.aim;

    long long allocations = 0, updates = 0, dots = 0;
    float wobble = 0;
    for (auto _ : state) {
        // The finger drifts a few pixels a frame, as a real drag does.
        wobble = wobble > 20 ? 0 : wobble + 1;
        Input::Feed(0, PointerAction::Move, Vector2(340 + wobble, 400 + wobble * 0.5f));
        {
            heap::ScopedCount count;
            Input::BeginFrame(1 / 60.0f);
            aim->Press();
            allocations += static_cast<long long>(count.Allocations());
        }
        dots += static_cast<long long>(aim->usePointList.size());
        ++updates;
    }
    state.counters["dots"] =
        benchmark::Counter(static_cast<double>(dots) / static_cast<double>(updates));
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(updates));
}
BENCHMARK(BM_AimDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
