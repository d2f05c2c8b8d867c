// The global overlay and the fly coins in the real game, headless: the overlay stays hidden while
// loading (so its skip button cannot lead past the terms), steps aside for the character reward,
// shows the saved keys plus one taken in the attempt, and coins flying when the screen changes go
// back to their pool while the counter still counts them in.

#include <gtest/gtest.h>

#include "game/data/save/UserDataManager.h"
#include "game/ui/UI_Global.h"
#include "tests/game_stage/GameRun.h"

namespace {

using namespace engine;
using game_test::GameRun;
using game_test::GameRunOptions;

class GlobalOverlay : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }
};

TEST_F(GlobalOverlay, StaysHiddenWhileLoadingAndStepsAsideForTheCharacterReward) {
    GameRun g(GameRunOptions{.agreed = false});
    UIManager* ui = UIManager::instance();
    ASSERT_TRUE(g.RunUntil([&] { return ui->currentPopup() == PopupType::Agreement; }, 5));
    GameObject* overlay = ui->globalUI->gameObject();
    EXPECT_EQ(ui->currentStep(), GameStep::Loading);
    EXPECT_FALSE(overlay->activeSelf()) << "no skip past the terms";
    ui->SetUIPopup(PopupType::None);
    EXPECT_FALSE(overlay->activeSelf()) << "closing a popup while loading shows nothing";

    ui->SetUIStep(GameStep::Lobby, {std::string("Stage")});
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(ui->globalUI->skipButton->gameObject()->activeSelf());
    ui->SetUIPopup(PopupType::CharacterReward, {int32_t(1), int32_t(30)});
    EXPECT_FALSE(overlay->activeSelf());
    ui->SetUIPopup(PopupType::None);
    EXPECT_TRUE(overlay->activeSelf());
    ui->SetUIStep(GameStep::Result, {false});
    EXPECT_FALSE(ui->globalUI->skipButton->gameObject()->activeSelf());
    EXPECT_FALSE(ui->globalUI->keyObject->activeSelf());
}

TEST_F(GlobalOverlay, ShowsTheSavedKeysAndOneTakenInTheAttempt) {
    GameRun g(GameRunOptions{.save = [](UserDataStore& s) { s.AddKey(2); }});
    ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
    UI_Global& overlay = *UIManager::instance()->globalUI;
    auto shown = [&] {
        int n = 0;
        for (const auto& key : overlay.storageKeys) n += key->activeSelf();
        return n;
    };
    EXPECT_EQ(shown(), 2);
    UIManager::instance()->RefreshKey(true);
    EXPECT_EQ(shown(), 3);
    UIManager::instance()->RefreshKey(false);
    EXPECT_EQ(shown(), 2);
}

TEST_F(GlobalOverlay, CoinsStillFlyingGoBackWhenTheScreenChangesAndTheCounterStillCounts) {
    GameRun g;
    ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
    UIManager* ui = UIManager::instance();
    UserDataManager::instance()->AddCoin(500);
    ui->GenerateCoinEffect(5, ui->goldImage.get());
    ASSERT_EQ(ui->effectList.size(), 5u);
    std::vector<engine::Ref<Effect>> flying(ui->effectList.begin(), ui->effectList.end());
    ui->SetUIStep(GameStep::None);
    EXPECT_TRUE(ui->effectList.empty());
    for (const auto& coin : flying) EXPECT_FALSE(coin->gameObject()->activeSelf()) << "pooled";
    // The counter counts up once the coins would have arrived (5 x 0.02 + 1.1 s), from what it
    // shows to the new total.
    g.RunFor(1.15f);
    EXPECT_EQ(ui->globalUI->gold->text, "0");
    g.RunFor(0.4f);
    const int counting = std::stoi(ui->globalUI->gold->text);
    EXPECT_GT(counting, 0);
    EXPECT_LT(counting, 500);
    g.RunFor(1.5f);
    EXPECT_EQ(ui->globalUI->gold->text, "500");
    // A gain shown at once while counting stops the count and shows the new total.
    UserDataManager::instance()->AddCoin(100);
    ui->RefreshCoin(true);
    g.RunFor(0.2f);
    UserDataManager::instance()->AddCoin(50);
    ui->RefreshCoin(false);
    EXPECT_EQ(ui->globalUI->gold->text, "650");
    g.RunFor(1);
    EXPECT_EQ(ui->globalUI->gold->text, "650");

    ui->GenerateCoinEffect(0, nullptr);  // no coin, the counter refreshed all the same
    EXPECT_TRUE(ui->effectList.empty());
}

}  // namespace
