// The game's ads in whole flows, headless, with the scripted ad service: what a rewarded video
// pays for (a retry, a video character) happens only when the video was watched to the end, the
// flows that merely pause for an ad (the skip, a regame's interstitial) go on whatever the ad
// did, and offline play never waits for an ad.

#include <gtest/gtest.h>

#include "engine/services/DeviceInfo.h"
#include "game/data/save/UserDataManager.h"
#include "game/data/tables/DataManager.h"
#include "game/services/AdManager.h"
#include "game/ui/UI_Global.h"
#include "tests/game_stage/GameRun.h"

namespace {

using namespace game_test;
using engine::Vector2;
using Show = engine::ScriptedAdService::ShowOutcome;

/// Stage 1's controls and its throw onto the grass (540 x 960 screen pixels).
constexpr Vector2 kPlay{270, 480};
constexpr Vector2 kResultRetry{270, 435};
constexpr Vector2 kAimFrom{200, 400};
constexpr Vector2 kOntoTheGrass{220, 460};

/// What the player does about an ad: how the scripted service plays it, or no network at all.
struct Outcome {
    const char* name;
    Show show;
    bool offline = false;
};
const Outcome kOutcomes[] = {
    {"watched to the end", Show::Watch},
    {"closed early", Show::CloseEarly},
    {"failed to display", Show::FailToDisplay},
    {"offline", Show::Watch, true},
};

class AdFlow : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }
    ~AdFlow() override { engine::DeviceInfo::SetForcedOffline(false); }

    static GameRunOptions With(const Outcome& o) {
        const Show show = o.show;
        return {.ads = [show](engine::ScriptedAdService& ads) {
            ads.rewarded.otherShows = show;
            ads.interstitial.otherShows = show;
        }};
    }
    /// From the start to stage 1's failure screen.
    static void FailStageOne(GameRun& g) {
        ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
        g.TapNow(kPlay.x, kPlay.y);
        ASSERT_TRUE(g.RunUntilStep(GameStep::FlyReady, 2));
        g.DragNow(kAimFrom, kOntoTheGrass);
        ASSERT_TRUE(g.RunUntil([&] { return !g.attempts().empty(); }, 15));
        ASSERT_EQ(g.ui()->currentStep(), GameStep::Result);
    }
    static int Count(const GameRun& g, const std::string& event) {
        return int(std::count_if(g.events.begin(), g.events.end(),
                                 [&](const auto& e) { return e.first == event; }));
    }
};

TEST_F(AdFlow, ARetryContinuesOnlyAfterAVideoWatchedToTheEnd) {
    for (const Outcome& o : kOutcomes) {
        SCOPED_TRACE(o.name);
        GameRun g(With(o));
        FailStageOne(g);
        engine::DeviceInfo::SetForcedOffline(o.offline);
        g.TapNow(kResultRetry.x, kResultRetry.y);
        const bool retried = g.RunUntilStep(GameStep::FlyReady, 1.5f);
        EXPECT_EQ(retried, o.show == Show::Watch && !o.offline);
        if (!retried) {
            EXPECT_EQ(g.ui()->currentStep(), GameStep::Result) << "the failure stays";
        }
        EXPECT_EQ(Count(g, "Retry"), retried ? 1 : 0);
        EXPECT_EQ(Count(g, "RewardVideo"), o.offline ? 0 : 1) << "every video that reached the ads";
        engine::DeviceInfo::SetForcedOffline(false);
    }
}

TEST_F(AdFlow, AVideoCharacterIsUnlockedAndChosenOnlyAfterAVideoWatchedToTheEnd) {
    for (const Outcome& o : kOutcomes) {
        SCOPED_TRACE(o.name);
        GameRun g(With(o));
        ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
        engine::DeviceInfo::SetForcedOffline(o.offline);
        UserDataManager* user = UserDataManager::instance();
        const int index = DataManager::instance()->CharacterCount() - 1;
        ASSERT_GT(index, 0);
        ASSERT_FALSE(user->IsContainsCharacter(index));
        int answers = 0;
        bool unlocked = false;
        g.game()->GetADCharacter(index, [&](bool ok) {
            ++answers;
            unlocked = ok;
        });
        g.RunFor(1);
        const bool pays = o.show == Show::Watch && !o.offline;
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(unlocked, pays);
        EXPECT_EQ(user->IsContainsCharacter(index), pays);
        EXPECT_EQ(user->CurrentChacterType() == index, pays);
        engine::DeviceInfo::SetForcedOffline(false);
    }
}

TEST_F(AdFlow, TheSkipGoesOnToTheNextStageWhateverTheVideoDid) {
    for (const Outcome& o : kOutcomes) {
        SCOPED_TRACE(o.name);
        GameRun g(With(o));
        ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
        engine::DeviceInfo::SetForcedOffline(o.offline);
        UI_Global* global = g.ui()->globalUI.get();
        ASSERT_NE(global, nullptr);
        ASSERT_TRUE(global->skipButton->gameObject()->activeInHierarchy());
        g.TapOn(*global->skipButton->gameObject());
        EXPECT_TRUE(g.RunUntil([&] { return g.game()->currentStageNo == 2; }, 1.5f));
        engine::DeviceInfo::SetForcedOffline(false);
    }
}

TEST_F(AdFlow, ARegameOnAnAdStageGoesBackToTheLobbyAfterTheInterstitialWhateverItDid) {
    for (const Outcome& o : kOutcomes) {
        SCOPED_TRACE(o.name);
        GameRunOptions options = With(o);
        options.stage = 3;
        GameRun g(options);
        FailStageOne(g);
        AdManager::instance()->currentInterstitialTime = 0;  // an interstitial is due
        engine::DeviceInfo::SetForcedOffline(o.offline);
        const int shown = g.ads()->ShowCount(engine::AdKind::Interstitial);
        g.game()->RegameStage();
        EXPECT_TRUE(g.RunUntilStep(GameStep::Lobby, 1.5f)) << "never stuck behind the ad";
        EXPECT_EQ(g.ads()->ShowCount(engine::AdKind::Interstitial) - shown, o.offline ? 0 : 1);
        engine::DeviceInfo::SetForcedOffline(false);
    }
}

}  // namespace
