// Stage 1 as a player plays it, headless: the lobby, a tap on play, the glide to the aim, a drag
// and release, the flight, and either the toilet (a clear that saves the next stage number at once,
// then NEXT through the rewards to the next stage) or the grass (a failure, and the lobby again).
// Stage numbers past the table play the table's stages again; a stage that cannot be loaded keeps
// the loading screen and says why; a reload never lets the old stage's glide or waits run on.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/bathroom/BathRoomManager.h"
#include "game/data/save/UserDataManager.h"
#include "game/flight/CameraMove.h"
#include "game/services/AdMediationBridge.h"
#include "game/ui/UI_Result.h"
#include "tests/game_stage/GameRun.h"

namespace {

using namespace game_test;
using engine::Vector2;

/// Where the controls sit on the 540 x 960 screen (the prefabs' 720 x 1280 design, scaled).
constexpr Vector2 kPlay{270, 480};        // the lobby's play control covers the screen
constexpr Vector2 kResultNext{270, 330};  // NEXT of a clear, and of the character popup
constexpr Vector2 kResultLobby{270, 292};
constexpr Vector2 kResultRetry{270, 435};

/// Stage 1's two throws: onto the toilet's seat, and short onto the grass.
constexpr Vector2 kAimFrom{200, 400};
constexpr Vector2 kIntoTheToilet{250, 500};
constexpr Vector2 kOntoTheGrass{220, 460};

class StageFlow : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }

    /// From the start to the aim on the first bar: the lobby, a tap on play, the camera's glide.
    static void PlayToTheAim(GameRun& g) {
        ASSERT_TRUE(g.loaded);
        ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
        g.TapNow(kPlay.x, kPlay.y);
        EXPECT_EQ(g.ui()->currentStep(), GameStep::None) << "the glide to the aim";
        ASSERT_TRUE(g.RunUntilStep(GameStep::FlyReady, 2));
    }
    /// A throw released at `to`, until the flight's result.
    static void Throw(GameRun& g, Vector2 to) {
        const size_t before = g.attempts().size();
        g.DragNow(kAimFrom, to);
        EXPECT_TRUE(g.RunUntilStep(GameStep::FlyStart, 0.1f)) << "the release launched nothing";
        ASSERT_TRUE(g.RunUntil([&] { return g.attempts().size() > before; }, 15))
            << "the flight never ended";
    }
};

TEST_F(StageFlow, AThrowIntoTheToiletClearsTheStageSavesTheNextAndNextGoesOn) {
    GameRun g;
    PlayToTheAim(g);
    Throw(g, kIntoTheToilet);
    const nlohmann::json attempt = g.attempts().back();
    EXPECT_EQ(attempt["stage"], 1);
    EXPECT_EQ(attempt["barsReached"], nlohmann::json::array({0}));
    EXPECT_EQ(attempt["result"], "success");
    EXPECT_EQ(attempt["reason"], "goal");
    EXPECT_EQ(attempt["coins"], 0);
    EXPECT_GT(attempt["flightTime"].get<double>(), 0.5);
    EXPECT_LT(attempt["flightTime"].get<double>(), 10);
    // Saved at once, before any screen: quitting now resumes at stage 2.
    EXPECT_EQ(UserDataManager::instance()->CurrentStageNo(), 2);
    EXPECT_EQ(g.game()->currentStageNo, 1);

    // The goal's effect opens the result of a clear half a second after it starts.
    ASSERT_TRUE(g.RunUntilStep(GameStep::Result, 3));
    ASSERT_NE(UIParam<bool>(g.ui()->stepParameters(), 0), nullptr);
    EXPECT_TRUE(*UIParam<bool>(g.ui()->stepParameters(), 0));
    EXPECT_EQ(g.stageSteps(),
              (std::vector<std::string>{"Lobby", "Ready_0", "Start_0", "Result_Clear"}));

    // NEXT: the character reward (a character is left to win), its NEXT, then the next stage.
    g.TapNow(kResultNext.x, kResultNext.y);
    ASSERT_TRUE(
        g.RunUntil([&] { return g.ui()->currentPopup() == PopupType::CharacterReward; }, 1));
    g.TapNow(kResultNext.x, kResultNext.y);
    EXPECT_EQ(g.ui()->currentPopup(), PopupType::None);
    EXPECT_EQ(g.game()->currentStageNo, 2);
    EXPECT_EQ(UserDataManager::instance()->CurrentStageNo(), 2);
    const bool stage2Built = engine::Resources::Exists<engine::GameObject>(
        GameManager::STAGE_PATH + g.game()->currentStageData.prefabName);
    EXPECT_EQ(g.ui()->currentStep(), stage2Built ? GameStep::Lobby : GameStep::Loading);
}

TEST_F(StageFlow, AShortThrowComesToRestOnTheGrassAndFails) {
    GameRun g;
    PlayToTheAim(g);
    Throw(g, kOntoTheGrass);
    const nlohmann::json attempt = g.attempts().back();
    EXPECT_EQ(attempt["result"], "failure");
    EXPECT_EQ(attempt["reason"], "rest");
    EXPECT_EQ(attempt["barsReached"], nlohmann::json::array({0}));
    // Two seconds of stillness after the landing, within the longest flight.
    EXPECT_GT(attempt["flightTime"].get<double>(), 2);
    EXPECT_LT(attempt["flightTime"].get<double>(), 10);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Result);
    ASSERT_NE(UIParam<bool>(g.ui()->stepParameters(), 0), nullptr);
    EXPECT_FALSE(*UIParam<bool>(g.ui()->stepParameters(), 0));
    EXPECT_EQ(UserDataManager::instance()->CurrentStageNo(), 1) << "a failure saves nothing";
    EXPECT_EQ(g.stageSteps().back(), "Result_Failed");

    // Back to the lobby by the control, with a new character on the first bar.
    const CharacterController* failed = g.stage()->CurrentCharacter();
    g.TapNow(kResultLobby.x, kResultLobby.y);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Lobby);
    ASSERT_NE(g.stage()->CurrentCharacter(), nullptr);
    EXPECT_NE(g.stage()->CurrentCharacter(), failed);
    EXPECT_EQ(g.stage()->CurrentHorizontalNumber(), 0);
    EXPECT_FALSE(g.stage()->CurrentCharacter()->Fly);
}

TEST_F(StageFlow, TheFailureScreenGoesBackToTheLobbyBySelfAfterSixSeconds) {
    GameRun g;
    PlayToTheAim(g);
    Throw(g, kOntoTheGrass);
    ASSERT_EQ(g.ui()->currentStep(), GameStep::Result);
    g.RunFor(5.9f);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Result);
    g.RunFor(0.2f);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Lobby);
}

TEST_F(StageFlow, PickupsCountForTheAttemptAndAKeyIsBankedOnlyByAClear) {
    const struct {
        Vector2 to;
        const char* result;
        int keysSaved;  // after the flight
    } cases[] = {{kIntoTheToilet, "success", 1}, {kOntoTheGrass, "failure", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        GameRun g;
        g.InstallAds(PayAtOnce);
        PlayToTheAim(g);
        g.DragNow(kAimFrom, c.to);
        ASSERT_TRUE(g.RunUntil([&] { return g.stage()->CurrentCharacter()->Fly; }, 2));
        // Two coins and the key among the stage's objects, taken in flight from bar 0.
        g.stage()->calls.getCoin();
        g.stage()->calls.getCoin();
        g.stage()->calls.getKey();
        EXPECT_EQ(g.game()->currentGetCoin, 20);
        EXPECT_EQ(UserDataManager::instance()->GetCoin(), 20) << "coins are saved as taken";
        EXPECT_EQ(g.game()->getKeyHorizontalBarNo, 0);
        ASSERT_TRUE(g.RunUntil([&] { return !g.attempts().empty(); }, 15));
        EXPECT_EQ(g.attempts().back()["result"], c.result);
        EXPECT_EQ(g.attempts().back()["coins"], 20);
        EXPECT_EQ(UserDataManager::instance()->GetKey(), c.keysSaved);
        EXPECT_EQ(g.game()->getKey, c.keysSaved == 0) << "held until the clear banks it";
        if (c.keysSaved == 0) {
            // A retry from the bar the key was taken from gives the key back to the stage.
            g.TapNow(kResultRetry.x, kResultRetry.y);
            EXPECT_FALSE(g.game()->getKey);
            EXPECT_EQ(UserDataManager::instance()->GetKey(), 0);
        }
    }
}

// ==== The result screen's actions
// =================================================================

/// Stage 1 cleared with four coins taken in flight (40), up to its result screen.
UI_Result* ClearWithCoins(GameRun& g, int pickedUp = 4) {
    g.DragNow(kAimFrom, kIntoTheToilet);
    if (!g.RunUntil([&] { return g.stage()->CurrentCharacter()->Fly; }, 2)) return nullptr;
    for (int i = 0; i < pickedUp; ++i) g.stage()->calls.getCoin();
    if (!g.RunUntilStep(GameStep::Result, 15)) return nullptr;
    return g.ui()->GetUIStep<UI_Result>();
}

TEST_F(StageFlow, TheClearsCoinsArePaidOnceAndTheFlowGoesOnOnceHoweverFastTheTaps) {
    GameRun g;
    PlayToTheAim(g);
    UI_Result* result = ClearWithCoins(g);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->scoreBoardGold->text, "40");
    const int banked = UserDataManager::instance()->GetCoin();  // the coins taken, saved as taken
    // NEXT twice in a row, then NEXT on the character popup twice in a row.
    g.TapNow(kResultNext.x, kResultNext.y);
    result->clearNextButton->onClick.Invoke();  // a second tap reaching the hidden button
    EXPECT_EQ(UserDataManager::instance()->GetCoin(), banked + 40) << "paid once";
    ASSERT_TRUE(
        g.RunUntil([&] { return g.ui()->currentPopup() == PopupType::CharacterReward; }, 1));
    g.TapNow(kResultNext.x, kResultNext.y);
    g.TapNow(kResultNext.x, kResultNext.y);
    g.RunFor(0.5f);
    EXPECT_EQ(g.game()->currentStageNo, 2) << "one clear, one stage further";
}

TEST_F(StageFlow, TheMultipliedRewardPaysItsMultipleSendsTheCoinsAndThenGoesOn) {
    GameRun g;
    g.InstallAds(PayAtOnce);
    PlayToTheAim(g);
    UI_Result* result = ClearWithCoins(g);
    ASSERT_NE(result, nullptr);
    int multiplier = 0;
    const engine::ui::Button* offer = nullptr;
    for (auto [n, button] : {std::pair{3, result->x3AdButton.get()},
                             {4, result->x4AdButton.get()},
                             {5, result->x5AdButton.get()}})
        if (button && button->gameObject()->activeInHierarchy()) {
            EXPECT_EQ(offer, nullptr) << "one offer at a time";
            offer = button;
            multiplier = n;
        }
    ASSERT_NE(offer, nullptr) << "a clear offers its multiplier";
    const int banked = UserDataManager::instance()->GetCoin();
    g.TapOn(*offer->gameObject());
    EXPECT_EQ(UserDataManager::instance()->GetCoin(), banked + 40 * multiplier)
        << "the multiple replaces the plain coins";
    EXPECT_EQ(result->scoreBoardGold->text, std::to_string(40 * multiplier));
    EXPECT_FALSE(result->clearNextButton->gameObject()->activeInHierarchy());
    const size_t flyCoins = size_t(40 * multiplier / 100);
    EXPECT_EQ(g.ui()->effectList.size(), flyCoins);
    // The character reward follows once the coins have flown: n x 0.02 + 2 s.
    const float wait = float(flyCoins) * 0.02f + 2;
    g.RunFor(wait - 0.1f);
    EXPECT_EQ(g.ui()->currentPopup(), PopupType::None);
    ASSERT_TRUE(
        g.RunUntil([&] { return g.ui()->currentPopup() == PopupType::CharacterReward; }, 0.3f));
}

TEST_F(StageFlow, AClearWithoutCoinsOffersNoMultipliedRewardOnlyNext) {
    GameRun g;
    PlayToTheAim(g);
    UI_Result* result = ClearWithCoins(g, 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->scoreBoardGold->text, "0");
    for (const auto& button : {result->x3AdButton, result->x4AdButton, result->x5AdButton})
        EXPECT_FALSE(button && button->gameObject()->activeInHierarchy())
            << "no video for a multiple of nothing";
    EXPECT_TRUE(result->clearNextButton->gameObject()->activeInHierarchy());
}

TEST_F(StageFlow, ARetryNotPaidForBringsTheFailuresActionsAndItsRegameBack) {
    GameRun g;  // the default ads: a rewarded video that pays nothing
    PlayToTheAim(g);
    Throw(g, kOntoTheGrass);
    ASSERT_EQ(g.ui()->currentStep(), GameStep::Result);
    UI_Result* result = g.ui()->GetUIStep<UI_Result>();
    ASSERT_NE(result, nullptr);
    g.RunFor(5);
    g.TapNow(kResultRetry.x, kResultRetry.y);
    g.RunFor(0.5f);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Result) << "no retry without the video";
    EXPECT_TRUE(result->failRetryButton->gameObject()->activeInHierarchy());
    EXPECT_TRUE(result->failRegameButton->gameObject()->activeInHierarchy());
    // The automatic regame runs again from the answer, not from the screen's entry.
    g.RunFor(5);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Result);
    g.RunFor(1);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Lobby);
}

TEST_F(StageFlow, StageNumbersPastTheTablePlayItsStagesAgain) {
    // The stage one past the table's last plays table stage 1 and is counted as itself.
    const int past = GameRun::TableStages() + 1;
    GameRun g({.stage = past});
    PlayToTheAim(g);
    EXPECT_EQ(g.game()->currentStageData.prefabName, "01/Stage_01");
    Throw(g, kIntoTheToilet);
    EXPECT_EQ(g.attempts().back()["stage"], past);
    EXPECT_EQ(g.attempts().back()["result"], "success");
    EXPECT_EQ(UserDataManager::instance()->CurrentStageNo(), past + 1);
    for (const auto& [name, parameters] : g.events) {
        if (name == "StageRecord2") {
            EXPECT_EQ(parameters["StageNo"], std::to_string(past));
        }
    }

    EXPECT_EQ(GameManager::TableStageNo(15, 15), 15);
    EXPECT_EQ(GameManager::TableStageNo(31, 15), 1);
    EXPECT_EQ(GameManager::TableStageNo(40, 20), 20);
    EXPECT_EQ(GameManager::TableStageNo(21, 20), 1);
    EXPECT_EQ(GameManager::TableStageNo(7, 0), 0) << "an empty table has no stage to play";
}

TEST_F(StageFlow, TheBathroomOpensOverTheLobbyOfStageSixteenAndEveryFifthAfter) {
    GameRun g;
    ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
    const struct {
        int from;
        bool bathroom;
    } cases[] = {{15, true}, {16, false}, {19, false}, {20, true}, {25, true}, {26, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + 1);
        const int before = BathRoomManager::instance()->timesEntered();
        g.game()->currentStageNo = c.from;
        g.game()->NextStage();
        EXPECT_EQ(g.game()->currentStageNo, c.from + 1);
        EXPECT_EQ(UserDataManager::instance()->CurrentStageNo(), c.from + 1);
        EXPECT_EQ(BathRoomManager::instance()->timesEntered() - before, c.bathroom ? 1 : 0);
    }
    // Back from stage 1 goes round to the table's last stage.
    g.game()->currentStageNo = 1;
    g.game()->PrevStage();
    EXPECT_EQ(g.game()->currentStageNo, GameRun::TableStages());
}

TEST_F(StageFlow, AReloadedStageNeverRunsTheOldOnesGlide) {
    GameRun g;
    ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
    g.TapNow(kPlay.x, kPlay.y);
    CameraMove* move = engine::Camera::main()->GetComponent<CameraMove>();
    ASSERT_TRUE(move->moving());
    g.game()->LoadStage();  // as the debug console's stage change does
    EXPECT_FALSE(move->moving());
    g.RunFor(2);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Lobby) << "the old glide's arrival ran";
}

TEST(StageLoading, AnEmptyStageTableKeepsTheLoadingScreenWithAMessage) {
    // No tables loaded: the stage table is empty, and there is no stage to wrap around to.
    engine::Runtime rt;
    GameManager* gm = GameManager::instance();
    gm->currentStageNo = 3;
    gm->LoadStage();
    EXPECT_EQ(UIManager::instance()->currentStep(), GameStep::Loading);
    const std::string* message = UIParam<std::string>(UIManager::instance()->stepParameters(), 0);
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->find("the stage table holds no stages"), std::string::npos) << *message;
    EXPECT_EQ(gm->CurrentStage(), nullptr);
    gm->PrevStage();  // from 3 to 2; still nothing to load, and no division by zero
    EXPECT_EQ(gm->CurrentStage(), nullptr);
}

}  // namespace
