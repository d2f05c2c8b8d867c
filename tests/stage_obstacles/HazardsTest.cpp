// The hazards that are not plain obstacles, in small scenes: falling blocks hidden through their
// wait and put back every period, the water's splash under the body part at most once a second,
// the wall of loose blocks that collapses when the character enters it, and the waits of the
// falling blocks and the water that end with their objects.

#include "engine/render/ParticleSystem.h"
#include "game/stage/Obstacle_Falling.h"
#include "game/stage/OutRegion.h"
#include "game/stage/StageObject_Wall.h"
#include "game/stage/Water.h"
#include "tests/base/LogCapture.h"
#include "tests/math/MathTestUtil.h"
#include "tests/stage_obstacles/ObstacleFixture.h"

namespace {

using namespace obstacle_test;

using HazardTest = ObstacleTest;

// ---- Falling blocks -----------------------------------------------------------------------------

/// A falling obstacle at the origin with one block 5 above it, under it or elsewhere.
Obstacle_Falling* FallingBlocks(GameObject* block, float delay, float playTime) {
    GameObject* go = GameObject::Create("Falling");
    go->SetActive(false);
    auto* falling = go->AddComponent<Obstacle_Falling>();
    falling->targets.emplace_back(block);
    falling->delay = delay;
    falling->playTime = playTime;
    go->SetActive(true);
    return falling;
}

GameObject* Block(const char* name, Vector3 at, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(at);
    go->AddComponent<Rigidbody>();
    go->AddComponent<BoxCollider>();
    return go;
}

TEST_F(HazardTest, FallingBlocksHideThroughTheirWaitThenFallAndComeBackEveryPeriod) {
    GameObject* block = Block("Block", {0, 5, 0});
    block->transform()->SetEulerAngles({0, 0, 10});
    auto* falling = FallingBlocks(block, 1, 1.5f);
    EXPECT_FALSE(block->activeSelf());
    Run(0.9f);
    EXPECT_FALSE(block->activeSelf()) << "hidden through its wait";
    Run(0.2f);
    ASSERT_TRUE(block->activeSelf());
    EXPECT_LT(falling->curTime, 0.15f) << "the first drop starts when it appears";

    Run(1.3f);
    EXPECT_LT(block->transform()->position().y, 1) << "it fell";
    // At the end of the period: back where it started, still, upright as it was.
    for (int i = 0; i < 100; ++i) {
        const float before = falling->curTime;
        Step();
        if (falling->curTime < before) break;
    }
    EXPECT_TRUE(mathtest::Near(block->transform()->position(), Vector3(0, 5, 0), 0.02f));
    EXPECT_LT(block->GetComponent<Rigidbody>()->velocity().magnitude(), 0.25f);
    EXPECT_NEAR(block->transform()->eulerAngles().z, 10, 0.5f);
}

TEST_F(HazardTest, FallingBlocksWithoutABodyAreReported) {
    test::LogCapture log;
    GameObject* lone = GameObject::Create("Lamp");
    FallingBlocks(lone, 0, 1);
    EXPECT_TRUE(log.Has(LogLevel::Error, {"Falling", "targets[0]", "Rigidbody"}));
    Run(2);  // and nothing breaks
}

TEST_F(HazardTest, AFallingObstacleGoneBeforeItsWaitEndsSwitchesNothingOn) {
    // The block lives elsewhere in the stage; the obstacle goes (a stage change) mid-wait.
    GameObject* block = Block("Block", {0, 5, 0});
    auto* falling = FallingBlocks(block, 1, 2);
    Run(0.5f);
    Destroy(falling->gameObject());
    Run(1);
    EXPECT_FALSE(block->activeSelf());
}

// ---- Water --------------------------------------------------------------------------------------

/// A pool: a trigger 10 wide with its splash 0.2 above its middle, at surface height 1.
class WaterTest : public ObstacleTest {
protected:
    WaterTest() {
        GameObject* go = GameObject::Create("Water");
        go->SetActive(false);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({10, 2, 4});
        box->SetIsTrigger(true);
        GameObject* splash = GameObject::Create("Splash");
        splash->transform()->SetParent(go->transform());
        splash->transform()->SetPosition({0, 1, 0});
        splash_ = splash->AddComponent<ParticleSystem>();
        splash_->playOnAwake = false;
        splash_->looping = false;
        splash_->duration = 0.1f;
        water_ = go->AddComponent<Water>();
        water_->particleSystem = splash_;
        go->SetActive(true);
        part_ = Part("Foot", {3, 5, 1});
    }
    void Dive(Vector3 at) {
        part_->transform()->SetPosition(at);
        Step(2);
    }
    void Leave() { Dive({3, 5, 1}); }

    Water* water_;
    ParticleSystem* splash_;
    GameObject* part_;
};

TEST_F(WaterTest, SplashesOnTheSurfaceUnderThePartAtMostOnceASecond) {
    Dive({3, 0.5f, 1});
    EXPECT_TRUE(splash_->isPlaying());
    EXPECT_TRUE(mathtest::Near(splash_->transform()->position(), Vector3(3, 1, 1), 1e-4f));
    Leave();
    Run(0.3f);
    Dive({-2, 0, 0});
    EXPECT_TRUE(mathtest::Near(splash_->transform()->position(), Vector3(3, 1, 1), 1e-4f))
        << "within a second: no new splash";
    Leave();
    Run(1);
    Dive({-2, 0, 0});
    EXPECT_TRUE(mathtest::Near(splash_->transform()->position(), Vector3(-2, 1, 0), 1e-4f));
}

TEST_F(WaterTest, ItsWaitEndsWithItAndASwitchedOffPoolSplashesWhenItIsBack) {
    Dive({3, 0.5f, 1});
    ASSERT_TRUE(water_->use);
    water_->gameObject()->SetActive(false);  // its wait is stopped with it
    water_->gameObject()->SetActive(true);
    Leave();
    Dive({-2, 0, 0});
    EXPECT_TRUE(mathtest::Near(splash_->transform()->position(), Vector3(-2, 1, 0), 1e-4f));

    Destroy(water_->gameObject());  // a stage change with a wait pending
    Run(1.5f);
}

TEST_F(WaterTest, OnlyTheCharacterSplashes) {
    GameObject* crate = Part("Crate", {5, 5, 0}, "Untagged");
    crate->transform()->SetPosition({0, 0.5f, 0});
    Step(2);
    EXPECT_FALSE(water_->use);
    EXPECT_FALSE(splash_->isPlaying());
}

// ---- The wall of loose blocks -------------------------------------------------------------------

TEST_F(HazardTest, AWallStandsHeldUntilTheCharacterEntersItThenCollapses) {
    GameObject* go = GameObject::Create("Wall");
    go->SetActive(false);
    auto* volume = go->AddComponent<BoxCollider>();
    volume->SetSize({1.4f, 4.4f, 2.4f});
    volume->SetCenter({0, 2, 0});
    volume->SetIsTrigger(true);
    std::vector<GameObject*> blocks;
    for (int i = 0; i < 4; ++i) blocks.push_back(Block("Brick", {0, 0.5f + i, 0}, go->transform()));
    auto* wall = go->AddComponent<StageObject_Wall>();
    go->SetActive(true);
    ASSERT_EQ(wall->rigidbodies.size(), 4u);
    for (const auto& body : wall->rigidbodies) EXPECT_TRUE(body->isKinematic());

    GameObject* crate = Part("Crate", {0, 6, 0}, "Untagged");
    crate->transform()->SetPosition({0, 3.5f, 0.9f});
    Run(1);
    EXPECT_TRUE(mathtest::Near(blocks[3]->transform()->position(), Vector3(0, 3.5f, 0), 1e-3f))
        << "only the character knocks it over";

    Part("Hand", {-3, 3.5f, 0})->GetComponent<Rigidbody>()->SetVelocity({6, 0, 0});
    Run(2);
    for (const auto& body : wall->rigidbodies) EXPECT_FALSE(body->isKinematic());
    EXPECT_LT(blocks[3]->transform()->position().y, 2.5f) << "the top block fell";
}

// ---- The out-of-bounds region without a stage ---------------------------------------------------

TEST_F(HazardTest, AnOutRegionOutsideAStageSaysSoOnceAndEndsNothing) {
    test::LogCapture log;
    GameObject* go = GameObject::Create("OutRegion");
    auto* box = go->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({4, 4, 4});
    go->AddComponent<OutRegion>();
    GameObject* part = Part("Hip", {8, 0, 0});
    for (int i = 0; i < 2; ++i) {
        part->transform()->SetPosition({0, 0, 0});
        Step(2);
        part->transform()->SetPosition({8, 0, 0});
        Step(2);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Has(LogLevel::Error, {"OutRegion", "no Stage"}));
}

}  // namespace
