// The events service's costs at a stage step: one event kept in memory, and the flush at a
// stage's end (the ten or so events of an attempt appended to their day's files).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/base/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/services/EventLog.h"

using namespace engine;

namespace {

/// A data folder of its own for the run, removed afterwards.
struct BenchFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("ragswing-events-bench-" + std::to_string(::getpid()));
    BenchFolder() { Paths::SetDataDir(path); }
    ~BenchFolder() {
        Paths::SetDataDir({});
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void SendStageEvent(int i) {
    EventLog::Append(EventChannel::AppEvents,
                     {{"event", "StageRecord2"},
                      {"parameters", {{"StageNo", std::to_string(i)}, {"StageStep", "Ready_0"}}}});
}

void BM_AppendOneEvent(benchmark::State& state) {
    BenchFolder folder;
    Runtime rt;
    EventLog::SetFileOutput(false);  // the buffer's cost alone; the flush is timed below
    int i = 0;
    for (auto _ : state) SendStageEvent(++i);
}
BENCHMARK(BM_AppendOneEvent);

void BM_FlushAStagesEvents(benchmark::State& state) {
    BenchFolder folder;
    Runtime rt;
    int i = 0;
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k) SendStageEvent(++i);
        benchmark::DoNotOptimize(EventLog::Flush());
    }
}
BENCHMARK(BM_FlushAStagesEvents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
