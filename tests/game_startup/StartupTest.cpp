// Start-up as a player meets it: the eleven managers load in order, the saved stage comes back,
// the agreement gate holds the lobby until the player agrees, and nothing waits forever.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/Settings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/services/AppEvents.h"
#include "engine/services/EventLog.h"
#include "engine/storage/Preferences.h"
#include "game/core/GameManager.h"
#include "game/data/save/UserDataManager.h"
#include "game/services/AdMediationBridge.h"
#include "game/services/AppEventsInit.h"
#include "game/services/VKBannerAds.h"
#include "game/ui/UIManager.h"

using namespace engine;

namespace {

const std::vector<std::string> kChain = {"CSVReader",       "DataManager",       "UserDataManager",
                                         "ResourceManager", "UIManager",         "InputManager",
                                         "SkyboxManager",   "TrajectoryManager", "EffectManager",
                                         "BathRoomManager", "AppEventsInit"};

/// Writes a saved record as an earlier run of the game would have left it.
void SaveBefore(const std::function<void(UserDataStore&)>& edit) {
    UserDataStore store(Settings::Get().GetString("saveCipherKey"), &PlayerPrefs::Instance());
    store.LoadAndRepair();
    edit(store);
    ASSERT_TRUE(store.Save());
}

/// A fresh game: new scene, empty preferences, managers forgotten.
struct Game {
    Runtime rt;
    Game() {
        EXPECT_TRUE(Settings::LoadDefault());
        RegisterSceneLoaders();  // the lobby loads the stage's template
        PlayerPrefs::Install(std::make_unique<MemoryPreferences>());
    }
    /// Runs frames until `until` holds or `seconds` of game time pass; returns the time it took.
    float RunUntil(const std::function<bool()>& until, float seconds = 10) {
        float start = Time::time();
        while (!until() && Time::time() - start < seconds) rt.Tick(1 / 60.0f);
        return Time::time() - start;
    }
    GameManager* Start() {
        GameManager* gm = GameManager::instance();
        return gm;
    }
};

TEST(Startup, EveryManagerReportsInOrderAndTheLobbyFollowsAnEarlierAgreement) {
    Game g;
    // A returning player: agreed before and saved at stage 16 (which plays table stage 1).
    SaveBefore([](UserDataStore& s) {
        s.SetAgreement(true);
        s.SetCurrentStageNo(16);
    });
    GameManager* gm = g.Start();
    float t = g.RunUntil([] { return UIManager::instance()->currentStep() == GameStep::Lobby; });
    EXPECT_EQ(gm->loadReports(), kChain);
    EXPECT_EQ(gm->currentStageNo, 16);
    EXPECT_EQ(UIManager::instance()->currentStep(), GameStep::Lobby);
    EXPECT_TRUE(AdMediationBridge::instance()->bannerShown());
    EXPECT_TRUE(VKBannerAds::instance()->bannerShown());
    // 0.5 s before the chain, 0.5 s before the gate, plus the app-events service's own start.
    EXPECT_GE(t, 1.0f);
    EXPECT_LT(t, 1.5f);
    EXPECT_TRUE(gm->gameObject()->dontDestroyOnLoad());
}

TEST(Startup, AFirstLaunchWaitsAtTheAgreementAndStartsAtStageOne) {
    Game g;
    GameManager* gm = g.Start();
    g.RunUntil([] { return UIManager::instance()->currentPopup() == PopupType::Agreement; });
    ASSERT_EQ(UIManager::instance()->currentPopup(), PopupType::Agreement);
    EXPECT_EQ(gm->currentStageNo, 1) << "a saved stage below 1 starts at stage 1";
    g.RunUntil([] { return false; }, 3);
    EXPECT_NE(UIManager::instance()->currentStep(), GameStep::Lobby) << "no lobby before agreeing";
    EXPECT_FALSE(AdMediationBridge::instance()->bannerShown());
    // The popup runs the continuation it was given once the player agrees.
    auto* go = UIParam<std::function<void()>>(UIManager::instance()->popupParameters(), 0);
    ASSERT_NE(go, nullptr);
    (*go)();
    EXPECT_EQ(UIManager::instance()->currentStep(), GameStep::Lobby);
}

TEST(Startup, TheTwoWaitsAreTheScenesToSet) {
    // The lobby of a returning player comes after both waits and the app-events service's start.
    const struct {
        float loadDelay, agreementDelay;
    } cases[] = {{0.5f, 0.5f}, {0.2f, 0.1f}, {1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loadDelay << " s, then " << c.agreementDelay << " s");
        Game g;
        SaveBefore([](UserDataStore& s) { s.SetAgreement(true); });
        GameManager* gm = g.Start();
        gm->loadDelay = c.loadDelay;
        gm->agreementDelay = c.agreementDelay;
        const float appEvents = AppEventsInit::instance()->initDelay;
        float t =
            g.RunUntil([] { return UIManager::instance()->currentStep() == GameStep::Lobby; });
        EXPECT_EQ(UIManager::instance()->currentStep(), GameStep::Lobby);
        EXPECT_NEAR(t, c.loadDelay + c.agreementDelay + appEvents, 3 / 60.0f);
    }
}

TEST(Startup, TheAppEventsServiceNeverHoldsUpTheLoadChain) {
    // The service answers late, fails, or never answers: the chain completes at the answer or at
    // the time-out, each manager counted once, and events are only sent by a service that is up.
    enum class Answer { Late, Fails, Never };
    const struct {
        Answer answer;
        float completesAt;  ///< seconds after the start
        bool eventsSent;
    } cases[] = {{Answer::Late, 0.5f + 1.0f, true},
                 {Answer::Fails, 0.5f + 1.0f, false},
                 {Answer::Never, 0.5f + 2.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        std::vector<std::string> sent;  // outlives the runtime that reports into it
        Game g;
        SaveBefore([](UserDataStore& s) { s.SetAgreement(true); });
        auto owned = std::make_unique<AppEventsDouble>();
        AppEventsDouble* service = owned.get();
        AppEvents::Install(std::move(owned));
        EventLog::SetFileOutput(false);
        EventLog::SetListener([&](std::string_view channel, const nlohmann::json& record) {
            if (channel == EventChannel::AppEvents) sent.push_back(record.value("event", ""));
        });
        AppEventsInit::instance()->initTimeout = 2;
        GameManager* gm = g.Start();
        g.RunUntil([] { return false; }, 1.5f);
        EXPECT_EQ(service->initCalls(), 1);
        if (c.answer != Answer::Never) {
            EXPECT_TRUE(service->Answer(c.answer == Answer::Late));
        }
        const float t = 1.5f + g.RunUntil([gm] { return gm->loadCompleted(); });
        EXPECT_TRUE(gm->loadCompleted());
        EXPECT_NEAR(t, c.completesAt, 0.05f);
        EXPECT_EQ(gm->loadReports().size(), kChain.size()) << "each manager counted once";
        // The lobby's stage event reaches only a service that is up.
        g.RunUntil([] { return UIManager::instance()->currentStep() == GameStep::Lobby; });
        ASSERT_EQ(UIManager::instance()->currentStep(), GameStep::Lobby);
        const auto sentAny = [&](const char* name) {
            return std::find(sent.begin(), sent.end(), name) != sent.end();
        };
        EXPECT_EQ(sentAny("activateApp"), c.eventsSent);
        EXPECT_EQ(sentAny("StageRecord2"), c.eventsSent);
        // An answer after the time-out reports nothing more.
        if (c.answer == Answer::Never) {
            EXPECT_TRUE(service->Answer(true));
        }
        EXPECT_EQ(gm->loadReports().size(), kChain.size());
    }
}

TEST(Startup, DelayDoesNotRunTheActionOfADestroyedOwner) {
    Game g;
    GameManager* gm = g.Start();
    GameObject* asker = GameObject::Create("asker");
    Component* owner = asker->transform();
    int ran = 0, unowned = 0;
    gm->Delay(
        0.1f, [&] { ++ran; }, owner);
    gm->Delay(
        0.1f, [&] { ++unowned; }, nullptr);
    Destroy(asker);
    g.RunUntil([] { return false; }, 0.5f);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(unowned, 1);
}

}  // namespace
