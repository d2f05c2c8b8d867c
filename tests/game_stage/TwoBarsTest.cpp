// A stage of two bars, headless: a throw caught by the second bar swings again from there (a new
// character, hanging where the old one arrived, the aim back after the glide), a failure from it
// is retried from it after a rewarded video, a stage bar takes no character once its flight has
// ended (a score-board bar still does), and a reload drops the old stage's wait after a catch.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/services/AdMediationBridge.h"
#include "tests/base/LogCapture.h"
#include "tests/game_stage/GameRun.h"
#include "tests/game_stage/TestStage.h"

namespace {

using namespace game_test;
using engine::Vector2;
using engine::Vector3;

constexpr Vector2 kPlay = kTestStagePlay;
constexpr Vector2 kResultRetry{270, 435};
constexpr Vector2 kAimFrom = kTestStageAimFrom;
constexpr Vector2 kToBarOne = kTestStageToBarOne;
/// A short throw from bar 1 onto the grass.
constexpr Vector2 kShort{170, 430};
constexpr int kStageNo = kTestStageNo;

class TwoBars : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }

    explicit TwoBars(const char* file = "Stage_TwoBars") : g({.stage = kStageNo}) {
        UseTestStage(std::string(RAGSWING_SOURCE_DIR "/tests/game_stage/data/") + file +
                     ".prefab.json");
    }

    void PlayToTheAim() {
        ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
        ASSERT_NE(g.stage(), nullptr);
        g.TapNow(kPlay.x, kPlay.y);
        ASSERT_TRUE(g.RunUntilStep(GameStep::FlyReady, 2));
    }
    /// Throws from bar 0 to bar 1 and waits for the catch.
    void ThrowToBarOne() {
        g.DragNow(kAimFrom, kToBarOne);
        ASSERT_TRUE(g.RunUntil([&] { return g.stage()->CurrentHorizontalNumber() == 1; }, 5))
            << "bar 1 never caught the character";
    }
    /// From bar 1 (aiming), a short throw onto the grass, until the failure's screen.
    void FailFromBarOne() {
        ASSERT_TRUE(g.RunUntilStep(GameStep::FlyReady, 2));
        g.DragNow(kAimFrom, kShort);
        ASSERT_TRUE(g.RunUntil([&] { return !g.attempts().empty(); }, 15));
        ASSERT_EQ(g.ui()->currentStep(), GameStep::Result);
    }
    HorizontalBar* Bar(int no) { return g.stage()->GetHorizontalBar(no); }

    GameRun g;
};

TEST_F(TwoBars, ACatchBySecondBarSwingsAgainFromThere) {
    PlayToTheAim();
    const CharacterController* thrown = g.stage()->CurrentCharacter();
    ThrowToBarOne();
    CharacterController* caught = g.stage()->CurrentCharacter();
    ASSERT_NE(caught, nullptr);
    EXPECT_NE(caught, thrown) << "a catch makes a new character";
    EXPECT_EQ(caught->transform()->parent(), Bar(1)->transform());
    EXPECT_TRUE(caught->FullSpeed);
    EXPECT_FALSE(caught->Fly);
    // Hung where the old one arrived: on the swing's circle, its head towards the bar.
    const Vector3 centre = Bar(1)->HorizontalBarCenter()->position();
    const Vector3 root = caught->transform()->position();
    EXPECT_NEAR(Vector3::Distance(root, centre), Stage::CATCH_RADIUS, 1e-3);
    EXPECT_GT(Vector3::Dot(caught->transform()->up(), (centre - root).normalized()), 0.999f);
    EXPECT_EQ(g.stage()->saveHorizontalBarNumber, 1);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::None) << "between the catch and the aim";
    EXPECT_EQ(g.stage()->flyTime, 0);

    // The glide to bar 1's view, then the aim again, from bar 1.
    ASSERT_TRUE(g.RunUntilStep(GameStep::FlyReady, 2));
    EXPECT_EQ(g.stageSteps().back(), "Ready_1");
    EXPECT_LT(Vector3::Distance(engine::Camera::main()->transform()->position(),
                                Bar(1)->FlyReadyCameraViewPosition()),
              1e-3);
    EXPECT_TRUE(g.attempts().empty()) << "the attempt goes on";
    EXPECT_EQ(g.stage()->attempt().barsReached, (std::vector<int>{0, 1}));
}

TEST_F(TwoBars, AFailureFromTheSecondBarIsRetriedFromThereAfterARewardedVideo) {
    g.InstallAds(PayAtOnce);
    PlayToTheAim();
    ThrowToBarOne();
    FailFromBarOne();
    EXPECT_EQ(g.attempts().back()["result"], "failure");
    EXPECT_EQ(g.attempts().back()["barsReached"], nlohmann::json::array({0, 1}));

    // RETRY: the video pays, the attempt starts again on bar 1 with the camera at its view.
    g.TapNow(kResultRetry.x, kResultRetry.y);
    EXPECT_EQ(g.stage()->CurrentHorizontalNumber(), 1);
    EXPECT_EQ(g.stage()->attempt().barsReached, (std::vector<int>{1}));
    ASSERT_NE(g.stage()->CurrentCharacter(), nullptr);
    EXPECT_EQ(g.stage()->CurrentCharacter()->transform()->parent(), Bar(1)->transform());
    EXPECT_LT(Vector3::Distance(engine::Camera::main()->transform()->position(),
                                Bar(1)->FlyReadyCameraViewPosition()),
              1e-3);
    ASSERT_TRUE(g.RunUntilStep(GameStep::FlyReady, 0.1f));
    EXPECT_TRUE(g.stage()->CurrentCharacter()->FullSpeed);
    const auto retry = std::find_if(g.events.begin(), g.events.end(),
                                    [](const auto& e) { return e.first == "Retry"; });
    ASSERT_NE(retry, g.events.end());
    EXPECT_EQ(retry->second["StageNo"], std::to_string(kStageNo));
    EXPECT_EQ(retry->second["BarNo"], "1");
}

TEST_F(TwoBars, AVideoThatDoesNotPayLeavesTheFailureAsItIs) {
    PlayToTheAim();  // no ad service: every video answers 0
    ThrowToBarOne();
    FailFromBarOne();
    const CharacterController* failed = g.stage()->CurrentCharacter();
    g.TapNow(kResultRetry.x, kResultRetry.y);
    g.RunFor(0.5f);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Result);
    EXPECT_EQ(g.stage()->CurrentCharacter(), failed);
}

TEST_F(TwoBars, AStageBarTakesNoCharacterOnceTheFlightHasEnded) {
    PlayToTheAim();
    ThrowToBarOne();
    FailFromBarOne();
    // Bar 0 is not the bar the character hangs on: only the ended flight refuses it. A score
    // board's step bar (a negative number) takes the character all the same: its catches come
    // after the goal has ended the flight.
    HorizontalBar* first = Bar(0);
    EXPECT_FALSE(g.game()->HorizontalBarEnter(first, 0));
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Result);
    EXPECT_EQ(g.stage()->CurrentHorizontalNumber(), 1);
    first->SetBarNumber(-2);
    EXPECT_TRUE(g.game()->HorizontalBarEnter(first, 0));
    EXPECT_EQ(g.stage()->CurrentHorizontalNumber(), -2);
    EXPECT_EQ(g.stage()->CurrentCharacter()->transform()->parent(), first->transform());
}

TEST_F(TwoBars, AReloadDuringTheWaitAfterACatchDropsTheOldStagesSettle) {
    PlayToTheAim();
    Bar(1)->enterDelay = 1;
    ThrowToBarOne();
    g.RunFor(0.3f);
    ASSERT_EQ(g.ui()->currentStep(), GameStep::None) << "still waiting on bar 1";
    g.game()->LoadStage();
    ASSERT_EQ(g.ui()->currentStep(), GameStep::Lobby);
    g.RunFor(2);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Lobby) << "the old stage's settle ran";
    EXPECT_EQ(g.stage()->CurrentHorizontalNumber(), 0);
}

class NoBars : public TwoBars {
protected:
    NoBars() : TwoBars("Stage_NoBars") {}
};

TEST_F(NoBars, AStageWithoutBarsIsSaidOnceAndPlaysNothing) {
    engine::test::LogCapture logs(engine::LogLevel::Warning);
    ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
    ASSERT_NE(g.stage(), nullptr);
    EXPECT_EQ(g.stage()->CurrentCharacter(), nullptr);
    // Play and a drag: the aim comes (there is nothing to glide to), no throw and no crash.
    g.TapNow(kPlay.x, kPlay.y);
    g.DragNow(kAimFrom, kToBarOne);
    g.RunFor(1);
    EXPECT_TRUE(g.attempts().empty());
    int said = 0;
    for (const auto& e : logs.Entries())
        if (e.text.find("Stage.horizontalBars") != std::string::npos) {
            ++said;
            EXPECT_NE(e.text.find("Stage_NoBars"), std::string::npos) << e.text;
        }
    EXPECT_EQ(said, 1) << logs.AllText();
}

}  // namespace
