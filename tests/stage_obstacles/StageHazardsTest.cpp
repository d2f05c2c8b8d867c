// The hazards in a stage played headless, on the two-bar test stage with one hazard across the
// throw from bar 0 to bar 1: the out-of-bounds region ends the flight at once, a spike hit on
// the way splashes and leaves the flight to the stage's watch, and a wall of loose blocks
// collapses in one attempt and stands fresh in the next.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/goal/Blood.h"
#include "game/stage/Spike.h"
#include "game/stage/StageObject_Wall.h"
#include "tests/game_stage/GameRun.h"
#include "tests/game_stage/TestStage.h"

namespace {

using namespace game_test;
using engine::Vector2;

constexpr Vector2 kPlay = kTestStagePlay;
constexpr Vector2 kAimFrom = kTestStageAimFrom;
constexpr Vector2 kToBarOne = kTestStageToBarOne;
constexpr int kStageNo = kTestStageNo;

class StageHazards : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }

    explicit StageHazards(const char* file) : g({.stage = kStageNo}) {
        UseTestStage(std::string(RAGSWING_SOURCE_DIR "/tests/stage_obstacles/data/") + file +
                     ".prefab.json");
    }

    /// From the lobby to the throw toward bar 1, released.
    void Throw() {
        ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
        ASSERT_NE(g.stage(), nullptr);
        g.TapNow(kPlay.x, kPlay.y);
        ASSERT_TRUE(g.RunUntilStep(GameStep::FlyReady, 2));
        g.DragNow(kAimFrom, kToBarOne);
        ASSERT_TRUE(g.RunUntil([&] { return g.stage()->CurrentCharacter()->Fly; }, 3))
            << "never let go";
    }
    bool Ended() const { return !g.attempts().empty(); }

    GameRun g;
};

struct OutOfBounds : StageHazards {
    OutOfBounds() : StageHazards("Stage_OutRegion") {}
};

TEST_F(OutOfBounds, EnteringTheRegionEndsTheFlightThere) {
    Throw();
    ASSERT_TRUE(g.RunUntil([&] { return Ended(); }, 3));
    EXPECT_EQ(g.attempts().back()["reason"], "outOfBounds");
    EXPECT_EQ(g.attempts().back()["result"], "failure");
    EXPECT_EQ(g.stage()->CurrentHorizontalNumber(), 0) << "never reached bar 1";
    EXPECT_LT(g.stage()->attempt().flightTime, 1.5) << "ended on entry, not by the watch";
}

struct SpikeOnTheWay : StageHazards {
    SpikeOnTheWay() : StageHazards("Stage_Spike") {}
};

TEST_F(SpikeOnTheWay, TheHitSplashesOnceAndTheFlightGoesOnUntilTheWatchEndsIt) {
    Throw();
    Spike* spike = engine::FindObjectOfType<Spike>();
    ASSERT_NE(spike, nullptr);
    ASSERT_TRUE(g.RunUntil([&] { return spike->use; }, 3)) << "the throw missed the spike";
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(g.stage()->CurrentCharacter()->Fly) << "a hit ends no flight";
    ASSERT_TRUE(g.RunUntil([&] { return Ended(); }, 12));
    EXPECT_NE(g.attempts().back()["reason"], "outOfBounds");
    EXPECT_GE(g.stage()->attempt().flightTime, 2) << "ended by the watch (rest or time)";
    EXPECT_GE(engine::FindObjectsOfType<Blood>(true).size(), 1u);
}

struct LooseWall : StageHazards {
    LooseWall() : StageHazards("Stage_Wall") {}
    StageObject_Wall* LiveWall() const {
        const auto& copies = g.stage()->copyObjectList;
        return copies.empty() ? nullptr : dynamic_cast<StageObject_Wall*>(copies[0].get());
    }
};

TEST_F(LooseWall, ItCollapsesInOneAttemptAndStandsFreshInTheNext) {
    Throw();
    StageObject_Wall* wall = LiveWall();
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->rigidbodies.size(), 7u);
    ASSERT_TRUE(g.RunUntil([&] { return !wall->rigidbodies[0]->isKinematic(); }, 3))
        << "the throw never entered the wall";
    g.RunFor(1);
    const engine::Transform* top = wall->rigidbodies[6]->transform();
    EXPECT_LT(top->localPosition().y, 2.5f) << "its top block fell";

    g.stage()->Clear(false);  // the next attempt, as the flow controller's regame does it
    g.RunFor(0.1f);
    StageObject_Wall* fresh = LiveWall();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, wall);
    ASSERT_EQ(fresh->rigidbodies.size(), 7u);
    for (const auto& body : fresh->rigidbodies) EXPECT_TRUE(body->isKinematic());
    EXPECT_NEAR(fresh->rigidbodies[6]->transform()->localPosition().y, 3, 1e-3f);
    EXPECT_EQ(engine::FindObjectsOfType<StageObject_Wall>().size(), 1u) << "the old copy went";
}

}  // namespace
