// The stage objects in a played stage, headless: a throw through a coin and the key into a
// cannon. The pickups reach the flow controller once each (the run report says so, and the key
// is not banked by a failure); the cannon holds the flight while it aims, longer than the flight
// watch's still time, and the watch starts again at the shot.

#include <gtest/gtest.h>

#include "game/data/save/UserDataManager.h"
#include "game/stage/Cannon.h"
#include "tests/game_stage/GameRun.h"
#include "tests/game_stage/TestStage.h"

namespace {

using namespace game_test;
using engine::Vector2;

constexpr Vector2 kPlay = kTestStagePlay;
/// The two-bar layout's throw whose highest point is (7, 7) (see the stage file).
constexpr Vector2 kAimFrom = kTestStageAimFrom;
constexpr Vector2 kThrow = kTestStageToBarOne;
constexpr int kStageNo = kTestStageNo;

class StageObjectsFlow : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }

    StageObjectsFlow() : g({.stage = kStageNo}) {
        UseTestStage(RAGSWING_SOURCE_DIR "/tests/game_stage/data/Stage_Objects.prefab.json");
    }
    Cannon* LiveCannon() {
        for (const auto& copy : g.stage()->copyObjectList)
            if (auto* cannon = dynamic_cast<Cannon*>(copy.get())) return cannon;
        return nullptr;
    }

    GameRun g;
};

TEST_F(StageObjectsFlow, PickupsCountOnceAndACannonHoldsTheFlightWhileItAims) {
    ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
    g.TapNow(kPlay.x, kPlay.y);
    ASSERT_TRUE(g.RunUntilStep(GameStep::FlyReady, 2));
    Cannon* cannon = LiveCannon();
    ASSERT_NE(cannon, nullptr);
    g.DragNow(kAimFrom, kThrow);
    ASSERT_TRUE(g.RunUntil([&] { return cannon->use; }, 6)) << "the throw never reached the cannon";
    EXPECT_EQ(g.game()->currentGetCoin, 10) << "the coin, once, however many parts touched it";
    EXPECT_TRUE(g.game()->getKey);
    EXPECT_TRUE(g.stage()->flightHeld());

    // Three seconds of aim: the character lies still in the barrel and the flight goes on.
    ASSERT_TRUE(g.RunUntil([&] { return !cannon->enabled(); }, 3.5f)) << "no shot";
    EXPECT_TRUE(g.attempts().empty()) << "the aim ended the flight: " << g.attempts().dump();
    EXPECT_FALSE(g.stage()->flightHeld());
    EXPECT_LT(g.stage()->flyTime, 0.1) << "the watch's timers start again at the shot";
    EXPECT_TRUE(g.stage()->CurrentCharacter()->Fly);

    // The shot's flight ends on the grass: a failure, with the coin and the key in the report,
    // and the key not banked.
    ASSERT_TRUE(g.RunUntil([&] { return !g.attempts().empty(); }, 12));
    const nlohmann::json attempt = g.attempts().back();
    EXPECT_EQ(attempt["result"], "failure");
    EXPECT_EQ(attempt["coins"], 10);
    EXPECT_EQ(attempt["key"], true);
    EXPECT_EQ(UserDataManager::instance()->GetKey(), 0);
}

}  // namespace
