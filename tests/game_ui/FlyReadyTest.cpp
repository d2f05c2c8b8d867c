// The aiming hint in the real game, headless: on the first five stages it shows as soon as the
// player aims; from stage 6 only after five seconds without a touch on that bar.

#include <gtest/gtest.h>

#include "game/ui/UI_FlyReady.h"
#include "tests/game_stage/GameRun.h"

namespace {

using game_test::GameRun;
using game_test::GameRunOptions;

class FlyReadyHint : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }
    UI_FlyReady* AimOn(int stage) {
        run_ = std::make_unique<GameRun>(GameRunOptions{.stage = stage});
        EXPECT_TRUE(run_->RunUntilStep(GameStep::Lobby, 5));
        run_->TapNow(270, 480);  // play
        EXPECT_TRUE(run_->RunUntilStep(GameStep::FlyReady, 3));
        return UIManager::instance()->GetUIStep<UI_FlyReady>();
    }
    std::unique_ptr<GameRun> run_;
};

TEST_F(FlyReadyHint, ShowsAtOnceOnTheFirstStagesAndAfterFiveQuietSecondsLater) {
    UI_FlyReady* ready = AimOn(1);
    ASSERT_NE(ready, nullptr);
    EXPECT_TRUE(ready->tutorial->activeSelf());
    EXPECT_TRUE(ready->tutorialText->activeSelf());

    ready = AimOn(6);
    EXPECT_FALSE(ready->tutorial->activeSelf());
    run_->RunFor(4.9f);
    EXPECT_FALSE(ready->tutorial->activeSelf());
    run_->RunFor(0.2f);
    EXPECT_TRUE(ready->tutorial->activeSelf());
    EXPECT_TRUE(ready->tutorialText->activeSelf());
}

TEST_F(FlyReadyHint, ATouchWithinFiveSecondsKeepsItAwayOnThatBar) {
    UI_FlyReady* ready = AimOn(7);
    ASSERT_NE(ready, nullptr);
    run_->RunFor(2);
    // A finger down and up without a drag: no throw, but the player is there.
    run_->TapNow(270, 300);
    run_->RunFor(5);
    EXPECT_FALSE(ready->tutorial->activeSelf());
    EXPECT_EQ(UIManager::instance()->currentStep(), GameStep::FlyReady);
}

}  // namespace
