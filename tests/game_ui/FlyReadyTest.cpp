// The screens around the bars: the aiming hint in the real game, headless (on the first five
// stages it shows as soon as the player aims; from stage 6 only after five seconds without a
// touch on that bar), and the bar screen's power gauge with its percentage.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UI_FlyReady.h"
#include "game/ui/UI_HorizontalBar.h"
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

namespace {

TEST(HorizontalBarScreen, ThePowerGaugeAndItsPercentage) {
    engine::Runtime rt;
    engine::GameObject* root = engine::GameObject::Create("UI_HorizontalBar");
    auto* screen = root->AddComponent<UI_HorizontalBar>();
    screen->powerValue = engine::GameObject::Create("Value")->AddComponent<engine::ui::Text>();
    screen->powerGauge = engine::GameObject::Create("Gauge")->AddComponent<engine::ui::Image>();
    screen->pressText = engine::GameObject::Create("Press")->AddComponent<engine::ui::Text>();
    const struct {
        float ratio;
        const char* label;
        float fill;
    } cases[] = {{0.5f, "50%", 0.5f},   {0.125f, "12%", 0.125f}, {0.375f, "38%", 0.375f},
                 {1.0f, "100%", 1.0f},  {-0.2f, "0%", 0.0f},     {NAN, "0%", 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        screen->SetPowerValue(c.ratio);
        EXPECT_EQ(screen->powerValue->text, c.label);
        EXPECT_FLOAT_EQ(screen->powerGauge->fillAmount(), c.fill);
    }
    screen->EnablePressImage(false);
    EXPECT_FALSE(screen->pressText->enabled());
    screen->OnEnter({});
    EXPECT_TRUE(screen->pressText->enabled());
}

}  // namespace
