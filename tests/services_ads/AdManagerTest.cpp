// Ad pacing and results through AdManager's interface, with a scripted ad service behind the
// bridge: the result codes that reach the callers, the interstitial pacing (minimum stage, first
// wait, the wait after every ad, paused time), offline requests that touch nothing, and the
// attribution and analytics events of every ad that reached the service.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/EventLog.h"
#include "game/services/AdManager.h"
#include "game/services/AdMediationBridge.h"
#include "game/services/AppEventsInit.h"

using namespace engine;

namespace {

constexpr float kFrame = 1 / 60.0f;

/// The ad service as a test plays it: requests wait until the test answers them.
class ScriptedAds final : public AdProvider {
public:
    std::deque<std::function<void(int)>> interstitials, rewardVideos;
    void ShowInterstitial(std::function<void(int)> finish) override {
        interstitials.push_back(std::move(finish));
    }
    void ShowRewardVideo(std::function<void(int)> callback) override {
        rewardVideos.push_back(std::move(callback));
    }
    static void Answer(std::deque<std::function<void(int)>>& queue, int result) {
        ASSERT_FALSE(queue.empty()) << "no request reached the ad service";
        auto answer = std::move(queue.front());
        queue.pop_front();
        answer(result);
    }
};

/// A fresh runtime with the pacing the game starts with (from stage 3, first after 22 s, 15 s
/// after every ad), the scripted service, a stage number and bar number the test sets, and the
/// events the services send.
class AdManagerTest : public testing::Test {
public:  // the cases' scripts drive it
    AdManagerTest() {
        EventLog::SetFileOutput(false);
        EventLog::SetListener([this](std::string_view stream, const nlohmann::json& record) {
            if (stream == "attribution" && record.value("event", "") == "trackEvent")
                attribution.push_back(record.value("name", ""));
            if (stream == "appevents" && record.value("event", "") == "RewardVideo")
                rewardEvents.push_back(record["parameters"]);
        });
        SetOnline(true);
        // The analytics service answers its start-up after a moment; events before are dropped.
        AppEventsInit::instance()->Load([] {});
        Run(0.2f);
        bridge_ = AdMediationBridge::instance();
        bridge_->provider = ads_;
        bridge_->Initialize();
        manager_ = AdManager::instance();
        manager_->currentStageNo = [this] { return stageNo; };
        manager_->currentHorizontalNumber = [this] { return barNo; };
    }
    ~AdManagerTest() override { DeviceInfo::Set(DeviceFacts{}); }

    static void SetOnline(bool online) {
        DeviceFacts facts;
        facts.reachability =
            online ? NetworkReachability::ReachableViaCarrier : NetworkReachability::NotReachable;
        DeviceInfo::Set(facts);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - kFrame / 2; t += kFrame) runtime_.Tick(kFrame);
    }
    /// Asks for an interstitial; the answers it got so far land in `answers`.
    void AskInterstitial() {
        manager_->ShowInterstitial([this](int r) { answers.push_back(r); });
    }
    void AskRewardVideo(const std::string& placement) {
        manager_->ShowRewardVideo(placement, [this](int r) { answers.push_back(r); });
    }
    /// Plays `before` seconds, is paused for `paused`, then plays `after`.
    void PlayPaused(float before, float paused, float after) {
        Run(before);
        Application::NotifyPause(true);
        Run(paused);
        Application::NotifyPause(false);
        Run(after);
    }
    /// Waits for the first interstitial, watches an ad to its end, then plays `seconds` more.
    void AfterAnAd(bool rewarded, float seconds) {
        Run(22.05f);
        if (rewarded) {
            AskRewardVideo("Retry");
            ScriptedAds::Answer(ads_->rewardVideos, 1);
        } else {
            AskInterstitial();
            ScriptedAds::Answer(ads_->interstitials, 1);
        }
        Run(seconds);
    }

    Runtime runtime_;
    std::shared_ptr<ScriptedAds> ads_ = std::make_shared<ScriptedAds>();
    AdMediationBridge* bridge_ = nullptr;
    AdManager* manager_ = nullptr;
    int stageNo = 3;
    int barNo = 0;
    std::vector<int> answers;
    std::vector<std::string> attribution;
    std::vector<nlohmann::json> rewardEvents;
};

TEST_F(AdManagerTest, StartsWithThePacingOfItsBridge) {
    EXPECT_EQ(manager_->firstShowADLevel, 3);
    EXPECT_EQ(manager_->firstInterstitialRefreshTime, 22);
    EXPECT_EQ(manager_->normalInterstitialRefreshTime, 15);
    EXPECT_FALSE(manager_->IsTimeShowInterstitial());
}

// ---- Results ------------------------------------------------------------------------------------

TEST_F(AdManagerTest, TheServicesAnswerReachesTheCallerOnceWhenItComes) {
    const struct {
        const char* name;
        bool rewarded;
        int serviceAnswer;
    } cases[] = {
        {"interstitial shown", false, 1},
        {"interstitial not shown", false, 0},
        {"reward earned", true, 1},
        {"video closed before the reward", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        manager_->currentInterstitialTime = 0;
        if (c.rewarded)
            AskRewardVideo("Retry");
        else
            AskInterstitial();
        Run(3.0f);  // the ad plays
        EXPECT_TRUE(answers.empty()) << "no answer before the service's";
        ScriptedAds::Answer(c.rewarded ? ads_->rewardVideos : ads_->interstitials, c.serviceAnswer);
        EXPECT_EQ(answers, std::vector<int>{c.serviceAnswer});
        EXPECT_FLOAT_EQ(manager_->currentInterstitialTime, 15) << "every ad restarts the wait";
    }
}

TEST_F(AdManagerTest, OfflineAnswersMinusOneAndTouchesNothing) {
    SetOnline(false);
    manager_->currentInterstitialTime = 0;
    AskInterstitial();
    AskRewardVideo("AddKey");
    EXPECT_EQ(answers, (std::vector<int>{-1, -1}));
    EXPECT_TRUE(ads_->interstitials.empty());
    EXPECT_TRUE(ads_->rewardVideos.empty());
    EXPECT_EQ(manager_->currentInterstitialTime, 0) << "the pacing is untouched";
    EXPECT_TRUE(attribution.empty());
    EXPECT_TRUE(rewardEvents.empty());
}

TEST_F(AdManagerTest, WithoutAnAdServiceEveryRequestIsAnsweredZeroAtOnce) {
    bridge_->provider = nullptr;
    manager_->currentInterstitialTime = 0;
    AskInterstitial();
    AskRewardVideo("Skip");
    EXPECT_EQ(answers, (std::vector<int>{0, 0}));
}

// ---- Events -------------------------------------------------------------------------------------

TEST_F(AdManagerTest, EveryAdThatReachedTheServiceIsTracked) {
    stageNo = 7;
    barNo = 2;
    manager_->currentInterstitialTime = 0;
    AskInterstitial();
    ScriptedAds::Answer(ads_->interstitials, 0);
    EXPECT_EQ(attribution, std::vector<std::string>{"interstitial_finished"});
    EXPECT_TRUE(rewardEvents.empty());

    AskInterstitial();  // not due: never reached the service
    EXPECT_EQ(attribution.size(), 1u);

    AskRewardVideo("RewardX3");
    EXPECT_TRUE(rewardEvents.empty()) << "sent when the video has ended";
    ScriptedAds::Answer(ads_->rewardVideos, 0);
    EXPECT_EQ(attribution, (std::vector<std::string>{"interstitial_finished", "ad_watched"}));
    ASSERT_EQ(rewardEvents.size(), 1u);
    EXPECT_EQ(rewardEvents[0],
              (nlohmann::json{{"StageNo", "7"}, {"BarNo", "2"}, {"RewardType", "RewardX3"}}));
}

// ---- Interstitial pacing ------------------------------------------------------------------------

TEST_F(AdManagerTest, AnInterstitialIsShownOnlyWhenDueAndFromTheFirstAdStage) {
    const struct {
        const char* name;
        std::function<void(AdManagerTest&)> before;  ///< from start-up, 22 s to the first ad
        bool shown;
    } cases[] = {
        {"stage 3 after 22 s", [](AdManagerTest& t) { t.Run(22.05f); }, true},
        {"stage 3 after 21.5 s", [](AdManagerTest& t) { t.Run(21.5f); }, false},
        {"stage 2 after 22 s",
         [](AdManagerTest& t) {
             t.stageNo = 2;
             t.Run(22.05f);
         },
         false},
        {"paused time does not count", [](AdManagerTest& t) { t.PlayPaused(12, 20, 5); }, false},
        {"paused and resumed: due once the unpaused time adds up",
         [](AdManagerTest& t) { t.PlayPaused(12, 20, 10.05f); }, true},
        {"10 s after a rewarded video", [](AdManagerTest& t) { t.AfterAnAd(true, 10); }, false},
        {"15 s after a rewarded video", [](AdManagerTest& t) { t.AfterAnAd(true, 15.05f); }, true},
        {"10 s after an interstitial", [](AdManagerTest& t) { t.AfterAnAd(false, 10); }, false},
        {"no stage number from the flow controller",
         [](AdManagerTest& t) {
             t.manager_->currentStageNo = nullptr;
             t.Run(22.05f);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stageNo = 3;
        manager_->currentStageNo = [this] { return stageNo; };
        manager_->Initialize(3, 22, 15);
        ads_->interstitials.clear();
        c.before(*this);
        answers.clear();
        AskInterstitial();
        if (c.shown) {
            ASSERT_EQ(ads_->interstitials.size(), 1u) << "asked of the service";
            EXPECT_TRUE(answers.empty());
            ScriptedAds::Answer(ads_->interstitials, 1);
            EXPECT_EQ(answers, std::vector<int>{1});
        } else {
            EXPECT_TRUE(ads_->interstitials.empty());
            EXPECT_EQ(answers, std::vector<int>{0}) << "answered at once";
        }
    }
}

TEST_F(AdManagerTest, AnEarlyStageKeepsTheWaitOverForTheFirstAdStage) {
    stageNo = 2;
    Run(30);
    AskInterstitial();
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_LE(manager_->currentInterstitialTime, 0) << "the wait does not restart";
    EXPECT_TRUE(manager_->IsTimeShowInterstitial());
    stageNo = 3;
    AskInterstitial();
    EXPECT_EQ(ads_->interstitials.size(), 1u);
}

}  // namespace
