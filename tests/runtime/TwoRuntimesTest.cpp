// Runtimes side by side: each runtime on its own thread has its own scene, physics world, clock,
// input, random stream and resources, so a run on a thread beside another gives, bit for bit, what
// it gives alone. (The stage solver runs several worlds at once on this: the stage case plays the
// whole game, a throw on stage 1 included, and compares its run report too.)

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Paths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/testing/RagdollStage.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/SceneLoader.h"
#include "tests/game_stage/GameRun.h"

namespace {

using namespace engine;
namespace pt = engine::physics_testing;

/// Everything a run leaves that another runtime could disturb: every body's pose, the clock, the
/// next random numbers, the touches seen, the instance ids handed out.
struct RunResult {
    std::vector<float> poses;
    std::vector<uint32_t> draws;
    int frames = 0;
    double gameSeconds = 0;
    int touchesSeen = 0;
    int lastInstanceId = 0;
    bool loaded = false;
    std::string report;  ///< the run report the game wrote
};

void AppendPoses(const Scene& scene, std::vector<float>& out) {
    for (Rigidbody* rb : scene.FindObjectsOfType<Rigidbody>(true)) {
        Vector3 p = rb->transform()->position();
        Quaternion q = rb->transform()->rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
}

struct RunCase {
    const char* name;
    std::function<bool()> build;  ///< fills the current runtime's scene
    int frames;
    const char* reportHas = "";  ///< what the run report of a run alone must hold
};

RunResult PlayRun(const RunCase& c, uint32_t seed) {
    RunResult r;
    Runtime rt;
    PhysicsSystem::Install(rt);
    Random::InitState(seed);
    r.loaded = c.build();
    for (int i = 0; i < c.frames; ++i) {
        // A finger drags across the screen for a while: each runtime's input is its own.
        if (i == 10) Input::Feed(0, PointerAction::Down, {100, 100});
        if (i > 10 && i < 40) Input::Feed(0, PointerAction::Move, {100.0f + i, 100.0f + 2 * i});
        if (i == 40) Input::Feed(0, PointerAction::Up, {140, 180});
        Input::BeginFrame(1.0f / 60);
        r.touchesSeen += Input::touchCount();
        // Draws interleave with the physics, as game code's do.
        if (i % 7 == 0) r.draws.push_back(static_cast<uint32_t>(Random::Range(0, 1 << 30)));
        rt.Tick(1.0f / 60);
        if (i % 25 == 0) AppendPoses(rt.scene(), r.poses);
    }
    AppendPoses(rt.scene(), r.poses);
    r.frames = Time::frameCount();
    r.gameSeconds = Time::timeAsDouble();
    r.lastInstanceId = GameObject::Create("last")->GetInstanceID();
    r.report = RunReport::Data().dump();
    return r;
}

void ExpectSame(const RunResult& alone, const RunResult& beside, const char* who) {
    SCOPED_TRACE(who);
    ASSERT_TRUE(beside.loaded);
    ASSERT_EQ(alone.poses.size(), beside.poses.size());
    EXPECT_EQ(
        std::memcmp(alone.poses.data(), beside.poses.data(), alone.poses.size() * sizeof(float)), 0)
        << "body poses differ";
    EXPECT_EQ(alone.draws, beside.draws);
    EXPECT_EQ(alone.frames, beside.frames);
    EXPECT_EQ(alone.gameSeconds, beside.gameSeconds);
    EXPECT_EQ(alone.touchesSeen, beside.touchesSeen);
    EXPECT_EQ(alone.lastInstanceId, beside.lastInstanceId);
    EXPECT_EQ(alone.report, beside.report);
}

class TwoRuntimes : public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override {
        Paths::SetAssetsDir(RAGSWING_SOURCE_DIR "/assets");
        game_test::GameRun::PrepareProcess();  // the settings and loaders, before any thread
    }
    void TearDown() override { Paths::SetAssetsDir({}); }
};

TEST_P(TwoRuntimes, EachOnItsOwnThreadMatchesARunAloneBitForBit) {
    const RunCase& c = GetParam();
    const RunResult alone = PlayRun(c, 7);
    ASSERT_TRUE(alone.loaded);
    ASSERT_FALSE(alone.poses.empty()) << "the scene has no bodies to compare";
    EXPECT_NE(alone.report.find(c.reportHas), std::string::npos) << alone.report;

    // Two runs at once: a shared clock, stream, world or id counter would show in either.
    RunResult first, second;
    std::thread a([&] { first = PlayRun(c, 7); });
    std::thread b([&] { second = PlayRun(c, 7); });
    a.join();
    b.join();
    ExpectSame(alone, first, "first thread");
    ExpectSame(alone, second, "second thread");
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, TwoRuntimes,
    ::testing::Values(RunCase{"PhysicsSample",
                              [] {
                                  RegisterSceneLoaders();
                                  return SceneLoader::Load("Scenes/PhysicsSample.scene.json");
                              },
                              300},
                      RunCase{"RagdollStage",
                              [] {
                                  pt::BuildStage();
                                  pt::Ragdoll ragdoll = pt::BuildRagdoll({0.3f, 4, 0.2f});
                                  ragdoll.parts[0]->SetAngularVelocity({2, 1, 0.5f});
                                  return true;
                              },
                              300},
                      RunCase{"Stage01",
                              [] {
                                  using namespace game_test;
                                  // The lobby, a tap on play, and a throw into the toilet (its
                                  // result comes about 7 s in; the run ends on the result screen).
                                  const GameRunOptions options{
                                      .touches = Script(
                                          {Tap(2.0, 270, 480), Drag(3.5, {200, 400}, {250, 500})})};
                                  return GameRun::BuildGame(*Runtime::Current(), options);
                              },
                              600, R"("result":"success")"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TwoRuntimes, JointsHeldToTheWorldOnSeveralThreadsEachHoldOnToTheirOwnWorld) {
    // Pendulums hung from the world (no connected body), made and destroyed over and over in
    // worlds on four threads at once: each joint holds on to its own world's fixed body. Had the
    // worlds shared one, its list of constraints would be written from every thread and the heap
    // corrupted within a few rounds.
    auto hangAndDrop = [] {
        Runtime rt;
        PhysicsSystem::Install(rt);
        for (int round = 0; round < 20; ++round) {
            std::vector<GameObject*> bobs;
            for (int i = 0; i < 50; ++i) {
                GameObject* bob = GameObject::Create("Bob");
                bob->transform()->SetPosition({float(i), 5, 0});
                bob->AddComponent<Rigidbody>();
                bob->AddComponent<HingeJoint>()->SetAnchor({0, 1, 0});
                bobs.push_back(bob);
            }
            rt.Tick(1.0f / 60);
            for (GameObject* bob : bobs) Destroy(bob);
            rt.Tick(1.0f / 60);
        }
        // Each pendulum swung in its own world and was let go again.
        EXPECT_TRUE(rt.scene().FindObjectsOfType<HingeJoint>(true).empty());
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(hangAndDrop);
    for (std::thread& t : threads) t.join();
}

TEST(RuntimeCurrent, IsPerThreadAndRestoredWhenANestedRuntimeEnds) {
    Runtime outer;
    Time::SetTimeScale(0.5f);
    {
        Runtime inner;
        EXPECT_EQ(Runtime::Current(), &inner);
        EXPECT_EQ(Time::timeScale(), 1.0f) << "a new runtime has its own clock";
        Runtime* seenOnThread = &inner;
        std::thread([&] { seenOnThread = Runtime::Current(); }).join();
        EXPECT_EQ(seenOnThread, nullptr) << "another thread sees no runtime";
    }
    EXPECT_EQ(Runtime::Current(), &outer);
    EXPECT_EQ(Time::timeScale(), 0.5f);
}

TEST(RuntimeCurrent, SteppingOnAnotherThreadUsesTheRuntimesOwnState) {
    Runtime rt;
    Input::SetScreenSize({320, 480});
    std::thread([&] {
        Runtime::Scope scope(rt);
        EXPECT_EQ(Input::screenSize().x, 320) << "the runtime's input, not the thread's own";
        rt.Tick(0.02f);
    }).join();
    EXPECT_EQ(Time::frameCount(), 1);
}

}  // namespace
