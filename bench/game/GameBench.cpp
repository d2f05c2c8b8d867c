// The game as a whole, headless, through the run set-up the executable and the solver share: one
// run of the main scene for 10 s of game time (wall time and real-time factor), the solver's
// attempts per second on one core and on all (a synthetic landscape: the search and its workers
// alone; the game: whole runs), and one attempt on stage 1 with the ragdoll in flight (skipped
// while the game plays no stage 1).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameRun.h"
#include "engine/input/ScriptedTouches.h"
#include "tools/ragswing-solve/GameEvaluator.h"
#include "tools/ragswing-solve/LandscapeEvaluator.h"
#include "tools/ragswing-solve/Search.h"

namespace {

using namespace solve;

/// Game seconds of the main scene's run: 600 frames of 1/60 s.
constexpr double kMainSceneSeconds = 10;

void BM_MainSceneTenSeconds(benchmark::State& state) {
    ragswing::AppOptions o;
    o.headless = true;
    o.seed = 1;
    o.frames = long(kMainSceneSeconds * 60);
    for (auto _ : state) {
        ragswing::GameRunSetup setup;
        setup.preferences = std::make_unique<engine::MemoryPreferences>();
        const ragswing::GameRunResult run = ragswing::RunGame(o, std::move(setup));
        if (!run.ran) state.SkipWithError(run.error.c_str());
    }
    // Game seconds per wall second.
    state.counters["realtime_factor"] = benchmark::Counter(
        double(state.iterations()) * kMainSceneSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MainSceneTenSeconds)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Runs the solver's search of stage 1 once per iteration on `jobs` workers and counts attempts.
void SolveRepeatedly(benchmark::State& state, AttemptEvaluator& evaluator) {
    WorkerPool pool(int(state.range(0)));
    SearchSettings s;
    long attempts = 0;
    for (auto _ : state) {
        const StageResult r = SolveStage(1, evaluator, pool, s);
        attempts += r.attempts;
        benchmark::DoNotOptimize(r.drags);
    }
    state.counters["attempts_per_s"] =
        benchmark::Counter(double(attempts), benchmark::Counter::kIsRate);
}

void BM_SolverAttemptsLandscape(benchmark::State& state) {
    LandscapeEvaluator landscape({{1, {{{37, 412}, 90}}, 5}});
    SolveRepeatedly(state, landscape);
}

void BM_SolverAttemptsGame(benchmark::State& state) {
    // Until the stage exists no attempt is reported, and each run plays the main scene for its
    // whole limit: the same 10 s as the main scene's case.
    GameEvaluatorSettings settings;
    settings.maxSeconds = kMainSceneSeconds;
    GameEvaluator game(settings);
    SolveRepeatedly(state, game);
}

void JobsOneAndAll(benchmark::internal::Benchmark* b) {
    b->ArgName("jobs")
        ->Arg(1)
        ->Arg(WorkerPool::CoreCount())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
BENCHMARK(BM_SolverAttemptsLandscape)->Apply(JobsOneAndAll);
BENCHMARK(BM_SolverAttemptsGame)->Apply(JobsOneAndAll);

/// One headless run of stage 1 for a player who agreed to the terms, the solver's touches for
/// `drags`, cut after `seconds` of game time.
ragswing::GameRunResult PlayStageOne(const std::vector<Drag>& drags, double seconds) {
    ragswing::AppOptions o;
    o.headless = true;
    o.seed = 1;
    o.stage = 1;
    o.seconds = seconds;
    ragswing::GameRunSetup setup;
    const DragScriptSettings script;
    setup.touches = std::make_unique<engine::ScriptedTouches>(DragEvents(drags, script),
                                                              script.screen);
    setup.preferences = AgreedNewPlayer();
    return ragswing::RunGame(o, std::move(setup));
}

void BM_StageOneAttemptInFlight(benchmark::State& state) {
    // 10 s of game time (600 frames, 500 physics steps): the lobby, the aim, stage 1's clearing
    // throw (the solver's drag) from 4.5 s, the flight, the tumble into the goal and the clear.
    const std::vector<Drag> drags = {{47, 0}};
    double flight = 0;
    for (auto _ : state) {
        const ragswing::GameRunResult run = PlayStageOne(drags, kMainSceneSeconds);
        const Outcome o = AttemptFromReport(run.report, 1);
        if (!run.ran || !o.attempt) {
            state.SkipWithError(run.ran ? o.problem.c_str() : run.error.c_str());
            break;
        }
        flight += o.attempt->flightTime;
    }
    state.counters["flight_s"] = benchmark::Counter(flight / double(state.iterations()));
    state.counters["realtime_factor"] = benchmark::Counter(
        double(state.iterations()) * kMainSceneSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StageOneAttemptInFlight)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The runs' own data folder and the settings, as the solver prepares them.
    std::string folder = (std::filesystem::temp_directory_path() / "bench-game-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return 1;
    ragswing::AppOptions process;
    process.dataDir = folder;
    process.logLevel = "error";
    std::string error;
    const bool prepared = ragswing::PrepareProcess(process, error);
    if (prepared)
        benchmark::RunSpecifiedBenchmarks();
    else
        std::fprintf(stderr, "bench_game: %s\n", error.c_str());
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return prepared ? 0 : 1;
}
