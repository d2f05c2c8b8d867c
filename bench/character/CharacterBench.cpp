// BM_CharacterStep/guided and BM_CharacterStep/free: one physics step (0.02 s, through the
// engine's frame loop) of the basic character's ragdoll, released as at a throw: its contact
// watches end the guided flight, its left arm is pushed while the flight runs.
// BM_SwingStep: one physics step of the basic character circling a bar at full speed (its
// controller drives the root on the hinge, the kinematic parts follow), 100 steps per run (two
// turns), its hands in the bar's trigger.
//   guided: the hip carried along a high ballistic arc (Tracking, Heun step, SetRagdollSpeed on
//           every step), 100 steps per run, nothing touched.
//   free:   the ragdoll dropped onto the shared physics stage (about 40 static boxes, 5 kinematic
//           movers, 3 triggers) and tumbling through it, 500 steps per run, its watches firing.
// Each run starts from the same pose (the resets are not timed); untimed runs first let every
// buffer reach its size.
//
// Counters: us_per_step (microseconds per physics step, timed runs only) and allocs_per_step
// (heap allocations per step on the stepping thread over one run of a warmed-up world; every
// malloc and operator new is counted, Bullet's included).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/testing/RagdollStage.h"
#include "engine/scene/PrefabLoader.h"
#include "game/character/BodyPart.h"
#include "game/character/CharacterController.h"
#include "game/character/GrabController.h"
#include "game/character/HorizontalBar.h"
#include "game/character/RagdollController.h"
#include "game/character/Tracking.h"
#include "tests/base/HeapCount.h"

namespace {

using namespace engine;
namespace pt = engine::physics_testing;

constexpr float kDt = 0.02f;
constexpr int kWarmUpRuns = 10;     // the solver's pools settle after a few runs
constexpr float kFlySpeed = 1.25f;  // the release's time scale
const Vector3 kLaunchPoint{0, 30, 0};
const Vector3 kLaunchVelocity{2, 12, 1};

enum class Mode { Guided, Free };

struct CharacterScene {
    explicit CharacterScene(Mode m) : mode(m) {
        PhysicsSystem::Install(runtime);
        RegisterSceneLoaders();
        pt::BuildStage();
        GameObject* templ = Resources::LoadPrefabRoot("Prefabs/Character/Character_Basic");
        character = Instantiate(templ);
        ragdoll = character->GetComponent<RagdollController>();
        tracking = character->GetComponent<Tracking>();
        // Hanging above the stage, then released as the character controller does it.
        Transform* hip = ragdoll->GetRagdollRigidbody(BodyPart::Hip)->transform();
        const Vector3 hipAt = mode == Mode::Guided ? kLaunchPoint : Vector3{0.3f, 4, 0.2f};
        character->transform()->SetPosition(character->transform()->position() + hipAt -
                                            hip->position());
        runtime.Tick(kDt);
        ragdoll->Initialize();
        ragdoll->SetCallback([t = tracking] { t->MoveEnd(); });
        character->GetComponent<GrabController>()->Free();
        DestroyImmediate(character->GetComponent<HingeJoint>());
        DestroyImmediate(character->GetComponent<Rigidbody>());
        ragdoll->SetRagdollKinetic(false);
        for (const Ref<Rigidbody>& rb : ragdoll->ragdollRigidbodys) {
            positions.push_back(rb->transform()->position());
            rotations.push_back(rb->transform()->rotation());
        }
    }
    int Steps() const { return mode == Mode::Guided ? 100 : 500; }
    void Reset() {
        for (size_t i = 0; i < positions.size(); ++i) {
            Rigidbody* rb = ragdoll->ragdollRigidbodys[i].get();
            rb->transform()->SetPositionAndRotation(positions[i], rotations[i]);
            rb->SetVelocity(Vector3::zero);
            rb->SetAngularVelocity(Vector3::zero);
        }
        tracking->MoveEnd();
        if (mode == Mode::Guided)
            tracking->MoveStart(kLaunchPoint, kLaunchVelocity, kFlySpeed,
                                [r = ragdoll](Vector3 v) { r->SetRagdollSpeed(v); });
    }
    void Run() {
        for (int i = 0; i < Steps(); ++i) runtime.Tick(kDt);
    }

    Mode mode;
    Runtime runtime;
    GameObject* character = nullptr;
    RagdollController* ragdoll = nullptr;
    Tracking* tracking = nullptr;
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
};

/// Warms `scene` up, counts the allocations of one run, then times its runs (manual time: the
/// runs alone, without the resets between them). `check` may skip the benchmark after the
/// counted run.
template <class Scene, class Check>
void MeasureSteps(benchmark::State& state, Scene& scene, Check check) {
    for (int run = 0; run < kWarmUpRuns; ++run) scene.Reset(), scene.Run();
    scene.Reset();
    long long allocations = 0;
    {
        heap::ScopedCount count;
        scene.Run();
        allocations = static_cast<long long>(count.Allocations());
    }
    check();

    double seconds = 0;
    long long steps = 0;
    for (auto _ : state) {
        scene.Reset();
        const auto start = std::chrono::steady_clock::now();
        scene.Run();
        const double run =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(run);
        seconds += run;
        steps += scene.Steps();
    }
    state.counters["us_per_step"] = benchmark::Counter(seconds * 1e6 / static_cast<double>(steps));
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / scene.Steps());
}

void BM_CharacterStep(benchmark::State& state, Mode mode) {
    CharacterScene scene(mode);
    MeasureSteps(state, scene, [&] {
        if (mode == Mode::Guided && !scene.tracking->play)
            state.SkipWithError("the guided flight ended early: the arc touched something");
    });
}

struct SwingScene {
    SwingScene() {
        PhysicsSystem::Install(runtime);
        RegisterSceneLoaders();
        pt::BuildStage();
        GameObject* barTemplate =
            Resources::LoadPrefabRoot("Prefabs/HorizontalBar/Bar/HorizontalBar");
        bar = Instantiate(barTemplate, Vector3{0, 12, 0}, Quaternion::identity)
                  ->GetComponent<HorizontalBar>();
        bar->horizontalBarEnter->SetHorizontalBarEnter([](HorizontalBar*, float) { return false; });
        controller =
            bar->GenerateCharacter(Resources::LoadPrefabRoot("Prefabs/Character/Character_Basic"));
        root = controller->transform();
        position = root->position();
        rotation = root->rotation();
    }
    void Reset() {
        root->SetPositionAndRotation(position, rotation);
        controller->rigidbody->SetVelocity(Vector3::zero);
        controller->rigidbody->SetAngularVelocity(Vector3::zero);
        controller->FullSpeed = true;
    }
    int Steps() const { return 100; }
    void Run() {
        for (int i = 0; i < Steps(); ++i) runtime.Tick(kDt);
    }

    Runtime runtime;
    HorizontalBar* bar = nullptr;
    CharacterController* controller = nullptr;
    Transform* root = nullptr;
    Vector3 position;
    Quaternion rotation;
};

void BM_SwingStep(benchmark::State& state) {
    SwingScene scene;
    MeasureSteps(state, scene, [] {});
}

}  // namespace

BENCHMARK(BM_SwingStep)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CharacterStep, guided, Mode::Guided)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CharacterStep, free, Mode::Free)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
