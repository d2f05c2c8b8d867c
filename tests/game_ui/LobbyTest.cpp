// The lobby's shop and bathroom controls in the real game, headless: the NEW badges follow the
// cheapest thing the saved coins could buy (a character waiting in the gauge list, an unowned
// bar, an unowned bathroom item, a video item always), and both controls open their screens after
// the interstitial whatever its answer.

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/bathroom/BathRoomManager.h"
#include "game/data/save/UserDataManager.h"
#include "game/data/tables/DataManager.h"
#include "game/ui/UI_Lobby.h"
#include "tests/game_stage/GameRun.h"

namespace {

using namespace engine;
using game_test::GameRun;
using game_test::GameRunOptions;

class Lobby : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }
    UI_Lobby* Start(std::function<void(UserDataStore&)> save) {
        run_ = std::make_unique<GameRun>(GameRunOptions{.save = std::move(save)});
        EXPECT_TRUE(run_->RunUntilStep(GameStep::Lobby, 5));
        return UIManager::instance()->GetUIStep<UI_Lobby>();
    }
    std::unique_ptr<GameRun> run_;
};

/// Owns every bar and every bathroom item of the shipped tables.
void OwnEverything(UserDataStore& s, const DataManager& data) {
    for (int no = 0; no < data.HorizontalbarCount(); ++no) s.AddHorizontalBar(no);
    for (int type = 0; type < BATHROOM_ITEM_TYPE_COUNT; ++type)
        for (int no = 1; no <= data.GetBathRoomItemCount(BathRoomItemType(type)); ++no)
            s.AddBathRoomItem(BathRoomItemType(type), no);
}

TEST_F(Lobby, TheBadgesFollowTheCheapestThingTheCoinsCouldGet) {
    // Every bar and item owned: no badge, whatever the coins.
    UI_Lobby* lobby = Start([](UserDataStore& s) { s.AddCoin(1000000); });
    ASSERT_NE(lobby, nullptr);
    OwnEverything(*UserDataManager::instance(), *DataManager::instance());
    lobby->OnEnter({});
    EXPECT_FALSE(lobby->customizeNewObject->activeSelf()) << "nothing left to buy in the shop";
    EXPECT_FALSE(lobby->bathRoomNewObject->activeSelf());

    // A character waiting in the gauge list shows the shop's badge at 0 coins.
    lobby = Start({});
    UserDataManager::instance()->AddADCharacter(2);
    lobby->OnEnter({});
    EXPECT_TRUE(lobby->customizeNewObject->activeSelf());
    // The shipped bathroom holds a video item (a negative cost): its badge shows at 0 coins.
    EXPECT_LT(UI_Lobby::BathRoomThreshold(), 0);
    EXPECT_TRUE(lobby->bathRoomNewObject->activeSelf());

    // The cheapest unowned bar decides the shop's badge: just below it, no badge; at it, the badge.
    lobby = Start({});
    const int bar = UI_Lobby::CustomizeThreshold();
    ASSERT_GT(bar, 0);
    UserDataManager::instance()->AddCoin(bar - 1);
    lobby->OnEnter({});
    EXPECT_FALSE(lobby->customizeNewObject->activeSelf());
    UserDataManager::instance()->AddCoin(1);
    lobby->OnEnter({});
    EXPECT_TRUE(lobby->customizeNewObject->activeSelf());
    // Back from the bathroom (no list): the stage's name stays.
    const std::string name = lobby->stageNo->text;
    lobby->OnEnter({});
    EXPECT_EQ(lobby->stageNo->text, name);
}

TEST_F(Lobby, TheShopAndTheBathroomOpenAfterTheInterstitialWhateverItsAnswer) {
    UI_Lobby* lobby = Start({});
    ASSERT_NE(lobby, nullptr);
    lobby->customizeButton->onClick.Invoke();
    run_->RunFor(0.5f);
    EXPECT_EQ(UIManager::instance()->currentPopup(), PopupType::Customize);
    UIManager::instance()->SetUIPopup(PopupType::None);
    const int entered = BathRoomManager::instance()->timesEntered();
    lobby->bathRoomButton->onClick.Invoke();
    run_->RunFor(0.5f);
    EXPECT_EQ(BathRoomManager::instance()->timesEntered(), entered + 1);
}

TEST_F(Lobby, APressWhileThePopupIsOpenReachesOnlyThePopup) {
    UI_Lobby* lobby = Start({});
    ASSERT_NE(lobby, nullptr);
    UIManager* ui = UIManager::instance();
    ui->SetUIPopup(PopupType::Customize);
    // On the card and on the dimmed game around it: the lobby's play control hears neither.
    run_->TapNow(270, 480);
    run_->TapNow(270, 100);
    run_->RunFor(0.5f);
    EXPECT_EQ(ui->currentStep(), GameStep::Lobby);
    EXPECT_EQ(ui->currentPopup(), PopupType::Customize);
    // CLOSE, found where the popup draws it.
    run_->TapOn(*ui->uiPopups[size_t(PopupType::Customize) - 1]
                     ->transform()
                     ->Find("Card/Close")
                     ->gameObject());
    EXPECT_EQ(ui->currentPopup(), PopupType::None);
    run_->TapNow(270, 480);
    EXPECT_NE(ui->currentStep(), GameStep::Lobby) << "with the popup closed, the tap plays";
}

}  // namespace
