// Ads through AdManager's interface, with the scripted ad service behind the bridge: the result
// codes that reach the callers, the interstitial pacing (minimum stage, first wait, the wait after
// every ad, paused time, online, an ad ready), offline requests that touch nothing, retried loads,
// load-and-show, the answers every request is owed (failed displays, replaced requests, the
// load-and-show time-out, a late reward event), the banner, and the attribution and analytics
// events of every ad that reached the service.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/EventLog.h"
#include "engine/services/ScriptedAdService.h"
#include "game/services/AdManager.h"
#include "game/services/AdMediationBridge.h"
#include "game/services/AppEventsInit.h"

using namespace engine;
using Load = ScriptedAdService::LoadOutcome;
using Show = ScriptedAdService::ShowOutcome;

namespace {

// One step of a 60 Hz game. The seconds in these tests are sums of this step handed to Tick, so 22
// s of pacing is about 1320 ticks and not a real wait.
constexpr float kFrame = 1 / 60.0f;

// Replaces the whole set of device facts: everything but the reachability goes back to its
// default.
void SetOnline(bool online) {
    DeviceFacts facts;
    facts.reachability =
        online ? NetworkReachability::ReachableViaCarrier : NetworkReachability::NotReachable;
    DeviceInfo::Set(facts);
}

/// A fresh runtime with the game's pacing (from stage 3, first after 22 s, 15 s after every ad),
/// the scripted service (scripted by `script` before start-up), a stage and bar number the test
/// sets, and the events the services send.
class AdRun {
public:
    // The order matters: the service must exist and be scripted before the first tick, the
    // analytics start-up needs its moment before any event is sent, and Initialize comes before
    // the manager is used. An empty `script` leaves the service's default behaviour.
    explicit AdRun(const std::function<void(ScriptedAdService&)>& script = {},
                   bool withService = true) {
        EventLog::SetFileOutput(false);
        // Keeps just what the tests compare: the names of tracked attribution events and the
        // parameters of RewardVideo events. A record without an "event" field reads as an empty
        // name and is passed over.
        EventLog::SetListener([this](std::string_view stream, const nlohmann::json& record) {
            if (stream == "attribution" && record.value("event", "") == "trackEvent")
                attribution.push_back(record.value("name", ""));
            if (stream == "appevents" && record.value("event", "") == "RewardVideo")
                rewardEvents.push_back(record["parameters"]);
        });
        SetOnline(true);
        if (withService) {
            // Without a service `ads` stays null, so a test that passes withService=false must not
            // use it directly.
            ads = runtime.EmplaceSystem<ScriptedAdService>();
            if (script) script(*ads);
        }
        // The analytics service answers its start-up after a moment; events before are dropped.
        AppEventsInit::instance()->Load([] {});
        Run(0.2f);
        bridge = AdMediationBridge::instance();
        bridge->Initialize();
        manager = AdManager::instance();
        // The lambdas read the fields at the time of the call, so a test can change stageNo or
        // barNo after construction and the next request sees the new value.
        manager->currentStageNo = [this] { return stageNo; };
        manager->currentHorizontalNumber = [this] { return barNo; };
        Run(0.05f);  // the service is up and the first ads are loaded
    }
    // Device facts, the forced-offline switch and the event listener are set through static calls
    // and are not members of this object, so they are put back here. Otherwise a test that ended
    // offline could leave the next one offline.
    ~AdRun() {
        DeviceInfo::Set(DeviceFacts{});
        DeviceInfo::SetForcedOffline(false);
        // The listener captured `this` and writes to the vectors below, so it has to go before the
        // members are destroyed.
        EventLog::SetListener(nullptr);
    }

    void Run(float seconds) {
        // The half frame absorbs rounding in the summed floats. Run(0.05f) stops below 0.0417 and
        // so ticks at 0, 1/60 and 2/60: three frames, where a sum just under 0.05 could otherwise
        // add a fourth.
        for (float t = 0; t < seconds - kFrame / 2; t += kFrame) runtime.Tick(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Tick(kFrame);
    }
    /// Runs until `answers` holds `count` answers or `seconds` pass; the seconds it took.
    float RunUntilAnswered(size_t count, float seconds) {
        float t = 0;
        // `count` is the total held, not the number of new answers, so a test either clears
        // `answers` first or counts the earlier ones. If enough are already there, no frame runs
        // and the result is 0.
        while (answers.size() < count && t < seconds) {
            runtime.Tick(kFrame);
            t += kFrame;
        }
        return t;
    }
    void AskInterstitial() {
        manager->ShowInterstitial([this](int r) { answers.push_back(r); });
    }
    void AskRewardVideo(const std::string& placement) {
        manager->ShowRewardVideo(placement, [this](int r) { answers.push_back(r); });
    }
    /// Plays `before` seconds, is paused for `paused`, then plays `after`.
    void PlayPaused(float before, float paused, float after) {
        Run(before);
        Application::NotifyPause(true);
        // The runtime goes on ticking during the pause, so it is the pacing itself that has to
        // leave this time out.
        Run(paused);
        Application::NotifyPause(false);
        Run(after);
    }
    /// Waits for the first interstitial, watches an ad to its end, then plays `seconds` more.
    void AfterAnAd(bool rewarded, float seconds) {
        // Three frames more than the 22 s of the first wait, so that rounding cannot leave the
        // interstitial just short of due.
        Run(22.05f);
        if (rewarded)
            AskRewardVideo("Retry");
        else
            AskInterstitial();
        // The target is worked out after the request was made, so this waits for an answer that
        // arrives in a later frame, for 2 s at most.
        RunUntilAnswered(answers.size() + 1, 2);
        Run(seconds);
    }
    int Shows(AdKind kind) const { return ads ? ads->ShowCount(kind) : 0; }

    Runtime runtime;
    ScriptedAdService* ads = nullptr;
    AdMediationBridge* bridge = nullptr;
    AdManager* manager = nullptr;
    // The first stage with interstitials, so a test that leaves it alone is held back by the wait
    // and not by the stage.
    int stageNo = 3;
    int barNo = 0;
    // In order of arrival, from both kinds of ad: 1 for shown or rewarded, 0 for not, -1 for
    // offline.
    std::vector<int> answers;
    std::vector<std::string> attribution;
    std::vector<nlohmann::json> rewardEvents;
};

TEST(AdManager, StartsWithThePacingOfItsBridge) {
    AdRun r;
    EXPECT_EQ(r.manager->firstShowADLevel, 3);
    EXPECT_EQ(r.manager->firstInterstitialRefreshTime, 22);
    EXPECT_EQ(r.manager->normalInterstitialRefreshTime, 15);
    EXPECT_FALSE(r.manager->IsTimeShowInterstitial());
    EXPECT_TRUE(r.bridge->IsInterstitialReady()) << "one of each kind loaded at start-up";
    EXPECT_TRUE(r.bridge->IsRewardVideoReady());
}

// ---- Results ------------------------------------------------------------------------------------

TEST(AdManager, TheServicesAnswerReachesTheCallerOnceWhenTheAdCloses) {
    const struct {
        const char* name;
        bool rewarded;
        bool earned;  ///< the video watched to the end
        int answer;
    } cases[] = {
        {"interstitial shown and closed", false, false, 1},
        {"reward earned", true, true, 1},
        {"video closed before the reward", true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Hold keeps the ad on screen until the test calls Close, which gives it time to check
        // that no answer comes early.
        AdRun r([](ScriptedAdService& ads) {
            ads.interstitial.otherShows = Show::Hold;
            ads.rewarded.otherShows = Show::Hold;
        });
        // The field counts down and an interstitial is due at 0 or below, so this skips the 22 s
        // wait.
        r.manager->currentInterstitialTime = 0;
        if (c.rewarded)
            r.AskRewardVideo("Retry");
        else
            r.AskInterstitial();
        r.Run(3.0f);  // the ad plays
        ASSERT_TRUE(r.ads->IsShowing());
        EXPECT_TRUE(r.answers.empty()) << "no answer before the close";
        // The interstitial is closed with false as well and still answers 1: for that kind the
        // close is enough, while a video needs the reward.
        r.ads->Close(c.earned);
        r.RunUntilAnswered(1, 1);
        r.Run(1);
        EXPECT_EQ(r.answers, std::vector<int>{c.answer}) << "answered once";
        // The wait restarts at 15 when the answer arrives, and the second run afterwards brings it
        // to 14. Counting from the close would give less for the unrewarded video, whose answer
        // comes about half a second later.
        EXPECT_NEAR(r.manager->currentInterstitialTime, 15 - 1, 0.05f)
            << "every ad restarts the wait";
    }
}

TEST(AdManager, OfflineAnswersMinusOneAndTouchesNothing) {
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "offline forced (--offline)" : "no network");
        AdRun r;
        if (forced)
            DeviceInfo::SetForcedOffline(true);
        else
            SetOnline(false);
        // Makes the interstitial due, so that being offline is the one thing that can stop it.
        r.manager->currentInterstitialTime = 0;
        // The start-up loads are already in the list, so the test compares sizes instead of
        // expecting it to be empty.
        const size_t requestsBefore = r.ads->requests.size();
        r.AskInterstitial();
        r.AskRewardVideo("AddKey");
        EXPECT_EQ(r.answers, (std::vector<int>{-1, -1})) << "answered at once";
        r.Run(1);
        EXPECT_EQ(r.ads->requests.size(), requestsBefore) << "nothing asked of the service";
        // Still exactly 0 after another second: the wait has neither restarted at 15 nor counted
        // on below zero.
        EXPECT_EQ(r.manager->currentInterstitialTime, 0) << "the pacing is untouched";
        EXPECT_TRUE(r.attribution.empty());
        EXPECT_TRUE(r.rewardEvents.empty());
    }
}

TEST(AdManager, WithoutAnAdServiceEveryRequestIsAnsweredZeroAtOnce) {
    AdRun r({}, /*withService=*/false);
    // With the wait over and the stage high enough, the 0 comes from the absent service and not
    // from the pacing. It is 0 and not -1 because the device is online.
    r.manager->currentInterstitialTime = 0;
    r.AskInterstitial();
    r.AskRewardVideo("Skip");
    EXPECT_EQ(r.answers, (std::vector<int>{0, 0}));
}

// ---- Events -------------------------------------------------------------------------------------

TEST(AdManager, EveryAdThatReachedTheServiceIsTracked) {
    // Entries in `shows` are used up one display at a time; later displays follow `otherShows`.
    // Here the first video closes without a reward.
    AdRun r([](ScriptedAdService& ads) { ads.rewarded.shows = {Show::CloseEarly}; });
    r.stageNo = 7;
    r.barNo = 2;
    r.manager->currentInterstitialTime = 0;
    r.AskInterstitial();
    r.RunUntilAnswered(1, 1);
    EXPECT_EQ(r.attribution, std::vector<std::string>{"interstitial_finished"});
    EXPECT_TRUE(r.rewardEvents.empty());

    // The ad just closed restarted the 15 s wait, so this request is refused with 0 inside the
    // call. That is the second answer, which is why the video below waits for a total of three.
    r.AskInterstitial();  // not due: never reached the service
    EXPECT_EQ(r.attribution.size(), 1u);

    r.AskRewardVideo("RewardX3");
    EXPECT_TRUE(r.rewardEvents.empty()) << "sent when the video has ended";
    r.RunUntilAnswered(3, 2);
    EXPECT_EQ(r.answers, (std::vector<int>{1, 0, 0}));
    // The video is tracked as "ad_watched" although it was closed early and answered 0: what
    // counts is that it reached the service.
    EXPECT_EQ(r.attribution, (std::vector<std::string>{"interstitial_finished", "ad_watched"}));
    ASSERT_EQ(r.rewardEvents.size(), 1u);
    // Stage and bar number are sent as text, not as JSON numbers. They come from the two callbacks
    // the fixture installed.
    EXPECT_EQ(r.rewardEvents[0],
              (nlohmann::json{{"StageNo", "7"}, {"BarNo", "2"}, {"RewardType", "RewardX3"}}));
}

// ---- Interstitial pacing ------------------------------------------------------------------------

TEST(AdManager, AnInterstitialIsShownOnlyWhenDueFromTheFirstAdStageOnlineAndReady) {
    const struct {
        const char* name;
        // Plays the time leading up to the request. PlayPaused(12, 20, 5) passes 37 s but plays
        // 17, short of 22; with 10.05 s after the pause it plays 22.05 and the ad is due.
        std::function<void(AdRun&)> before;  ///< from start-up, 22 s to the first ad
        bool online = true;
        bool ready = true;  ///< the service fills the interstitial's loads
        int answer;
    } cases[] = {
        {"stage 3 after 22 s", [](AdRun& r) { r.Run(22.05f); }, true, true, 1},
        {"stage 3 after 21.5 s", [](AdRun& r) { r.Run(21.5f); }, true, true, 0},
        {"stage 2 after 22 s",
         [](AdRun& r) {
             r.stageNo = 2;
             r.Run(22.05f);
         },
         true, true, 0},
        {"offline after 22 s", [](AdRun& r) { r.Run(22.05f); }, false, true, -1},
        {"none ready after 22 s", [](AdRun& r) { r.Run(22.05f); }, true, false, 0},
        {"paused time does not count", [](AdRun& r) { r.PlayPaused(12, 20, 5); }, true, true, 0},
        {"paused and resumed: due once the unpaused time adds up",
         [](AdRun& r) { r.PlayPaused(12, 20, 10.05f); }, true, true, 1},
        {"10 s after a rewarded video", [](AdRun& r) { r.AfterAnAd(true, 10); }, true, true, 0},
        {"15 s after a rewarded video", [](AdRun& r) { r.AfterAnAd(true, 15.05f); }, true, true, 1},
        {"10 s after an interstitial", [](AdRun& r) { r.AfterAnAd(false, 10); }, true, true, 0},
        {"no stage number from the flow controller",
         [](AdRun& r) {
             // An empty callback has to be tolerated: without a stage number the request is
             // refused with 0 even though the wait is over.
             r.manager->currentStageNo = nullptr;
             r.Run(22.05f);
         },
         true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool ready = c.ready;
        AdRun r([ready](ScriptedAdService& ads) {
            // `otherLoads` covers each load not listed in `loads`, so the retries fail too and
            // none is ready after 22 s.
            if (!ready) ads.interstitial.otherLoads = Load::Fail;
        });
        c.before(r);
        // The network changes after the wait has run, so the -1 of the offline case cannot be due
        // to time that was not counted.
        SetOnline(c.online);
        // AfterAnAd has already left an answer and a display behind; clearing the one and counting
        // from the other leaves this request alone to be judged.
        r.answers.clear();
        const int shownBefore = r.Shows(AdKind::Interstitial);
        r.AskInterstitial();
        // Refusals must come inside the call, before any tick. A shown ad answers when it closes,
        // so that case is checked after the run below.
        if (c.answer != 1) {
            EXPECT_EQ(r.answers, std::vector<int>{c.answer}) << "answered at once";
        }
        r.RunUntilAnswered(1, 1);
        EXPECT_EQ(r.answers, std::vector<int>{c.answer});
        EXPECT_EQ(r.Shows(AdKind::Interstitial) - shownBefore, c.answer == 1 ? 1 : 0);
    }
}

TEST(AdManager, AnEarlyStageKeepsTheWaitOverForTheFirstAdStage) {
    AdRun r;
    r.stageNo = 2;
    // Longer than the 22 s wait, so the stage is the reason for the refusal. A refused request
    // must not use up the wait, or the player would reach stage 3 and have to wait again.
    r.Run(30);
    r.AskInterstitial();
    EXPECT_EQ(r.answers, std::vector<int>{0});
    EXPECT_LE(r.manager->currentInterstitialTime, 0) << "the wait does not restart";
    EXPECT_TRUE(r.manager->IsTimeShowInterstitial());
    r.stageNo = 3;
    // No time passes between the two requests: the change of stage alone makes the ad due.
    r.AskInterstitial();
    r.RunUntilAnswered(2, 1);
    EXPECT_EQ(r.answers, (std::vector<int>{0, 1}));
}

// ---- Loads and their retries --------------------------------------------------------------------

TEST(AdMediationBridge, FailedLoadsAreRetriedThreeTimesThreeSecondsApartThenWaitForARequest) {
    // Four failures: the start-up load and its three retries. The fifth load finds the list used
    // up and fills.
    AdRun r([](ScriptedAdService& ads) {
        ads.rewarded.loads = {Load::Fail, Load::Fail, Load::Fail, Load::Fail};
    });
    EXPECT_EQ(r.ads->LoadCount(AdKind::Rewarded), 1) << "the start-up load failed";
    r.Run(2.9f);
    EXPECT_EQ(r.ads->LoadCount(AdKind::Rewarded), 1);
    r.Run(0.2f);
    EXPECT_EQ(r.ads->LoadCount(AdKind::Rewarded), 2) << "retried 3 s later";
    // Enough for the two retries still owed, at about 6 s and 9 s, and for well over 10 s more in
    // which a further one would show up.
    r.Run(20);
    EXPECT_EQ(r.ads->LoadCount(AdKind::Rewarded), 4) << "three retries, then no more";
    EXPECT_FALSE(r.bridge->IsRewardVideoReady());

    // A request starts loading again (the script now fills) and shows the video once it loads.
    r.AskRewardVideo("Retry");
    // The flag marks a video request waiting for its load. The fifth load is asked for within the
    // call itself, without waiting for a tick.
    EXPECT_TRUE(r.bridge->callbackLoadAndShow);
    EXPECT_EQ(r.ads->LoadCount(AdKind::Rewarded), 5);
    r.RunUntilAnswered(1, 2);
    EXPECT_EQ(r.Shows(AdKind::Rewarded), 1);
    EXPECT_EQ(r.answers, std::vector<int>{1});
}

TEST(AdMediationBridge, AVideoAskedForWhileNoneIsReadyIsShownWhenARetryLoadsIt) {
    AdRun r([](ScriptedAdService& ads) {
        // In order: the start-up video, the load after its close, and the load that the second
        // request starts. The retry after those is off the list and fills.
        ads.rewarded.loads = {Load::Fill, Load::Fail, Load::Fail};
    });
    r.AskRewardVideo("AddKey");  // uses the start-up video
    r.RunUntilAnswered(1, 1);
    r.answers.clear();
    r.Run(0.1f);  // the next load after the close has failed
    r.AskRewardVideo("AddKey");
    const float took = r.RunUntilAnswered(1, 10);
    EXPECT_EQ(r.answers, std::vector<int>{1});
    // The request starts a load and a 3 s retry wait of its own. The caller stays pending through
    // the failed load instead of getting 0 for it.
    EXPECT_NEAR(took, 3, 0.2f) << "the first retry 3 s after the request's failed load filled";
}

TEST(AdMediationBridge, AnInterstitialWithNoneReadyAnswersZeroAtOnceAndLoadsOne) {
    AdRun r([](ScriptedAdService& ads) {
        ads.interstitial.loads = {Load::Fail, Load::Fail, Load::Fail, Load::Fail};
    });
    // Uses up the start-up load and its three retries, about 9 s, and also passes the 22 s wait,
    // so the missing ad is the reason for the 0.
    r.Run(25);
    const int loads = r.ads->LoadCount(AdKind::Interstitial);
    r.AskInterstitial();
    EXPECT_EQ(r.answers, std::vector<int>{0});
    r.Run(0.1f);
    // Unlike a video request, this one does not wait for the load it starts: the caller has its 0
    // already, and the ad that loads is kept for a later request.
    EXPECT_EQ(r.ads->LoadCount(AdKind::Interstitial), loads + 1);
    EXPECT_TRUE(r.bridge->IsInterstitialReady());
}

// ---- Every request is answered, once ------------------------------------------------------------

TEST(AdMediationBridge, AnAdThatFailsToDisplayAnswersZeroAtOnceAndLoadsAnother) {
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded video" : "interstitial");
        AdRun r([](ScriptedAdService& ads) {
            // One failure each, for the first display. The ads were loaded, so this is a failure
            // to show and not a missing ad.
            ads.interstitial.shows = {Show::FailToDisplay};
            ads.rewarded.shows = {Show::FailToDisplay};
        });
        r.manager->currentInterstitialTime = 0;
        const AdKind kind = rewarded ? AdKind::Rewarded : AdKind::Interstitial;
        const int loads = r.ads->LoadCount(kind);
        if (rewarded)
            r.AskRewardVideo("Retry");
        else
            r.AskInterstitial();
        r.Frames(2);
        EXPECT_EQ(r.answers, std::vector<int>{0}) << "the frame after the failure";
        r.Frames(2);
        EXPECT_EQ(r.ads->LoadCount(kind), loads + 1);
    }
}

TEST(AdMediationBridge, ARequestThatReplacesAPendingOneAnswersTheEarlierCallerZeroFirst) {
    AdRun r([](ScriptedAdService& ads) {
        ads.rewarded.loads = {Load::Fail};  // no video at start-up: both requests must wait
        ads.interstitial.shows = {Show::Hold};
    });
    std::vector<std::string> order;
    // Calls the bridge directly, past the manager's pacing and offline checks, to have two
    // requests of one kind pending together.
    r.bridge->ShowRewardVideo([&](int a) { order.push_back("first " + std::to_string(a)); });
    r.bridge->ShowRewardVideo([&](int a) { order.push_back("second " + std::to_string(a)); });
    EXPECT_EQ(order, std::vector<std::string>{"first 0"}) << "answered before it is replaced";
    r.Run(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first 0", "second 1"}))
        << "the video that loads is the second caller's";

    order.clear();
    r.bridge->ShowInterstitial([&](int a) { order.push_back("first " + std::to_string(a)); });
    r.Frames(2);
    ASSERT_TRUE(r.ads->IsShowing());
    // Asked for while the first caller's ad is still on screen. Closing that ad pays neither of
    // them: both end with 0, in the order they asked.
    r.bridge->ShowInterstitial([&](int a) { order.push_back("second " + std::to_string(a)); });
    r.ads->Close(false);
    r.Run(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first 0", "second 0"})) << "each answered once";
}

TEST(AdMediationBridge, LoadAndShowGivesUpWithZeroAfterItsTimeOutAndNeverShowsTheLateVideo) {
    AdRun r;
    // 720 frames at 60 a second. The start-up video has loaded by now and is not affected.
    r.ads->loadFrames = 60 * 12;  // from now on a load takes 12 s
    r.AskRewardVideo("Retry");    // the start-up video; the next one starts loading at its close
    r.RunUntilAnswered(1, 1);
    r.answers.clear();
    r.AskRewardVideo("Retry");
    // The limit of 11 s is shorter than the 12 s load, so an answer within it must come from the
    // time-out and not from a video.
    const float took = r.RunUntilAnswered(1, 11);
    EXPECT_EQ(r.answers, std::vector<int>{0});
    EXPECT_NEAR(took, r.bridge->loadAndShowTimeout, 0.1f);
    const int shows = r.Shows(AdKind::Rewarded);
    // Takes the clock past the end of the 12 s load, so the late video arrives with no caller
    // waiting.
    r.Run(3);
    EXPECT_TRUE(r.bridge->IsRewardVideoReady()) << "the late video is kept for the next request";
    EXPECT_EQ(r.Shows(AdKind::Rewarded), shows) << "and not shown on its own";
    EXPECT_EQ(r.answers.size(), 1u);
}

TEST(AdMediationBridge, ARewardEventJustAfterTheCloseStillPays) {
    const struct {
        const char* name;
        Show show;
        int answer;
        // Tells a late reward from a plain refusal: the 0 may not come before 0.45 s, since a
        // reward could still arrive until then, while the reward's 1 may come at once.
        float earliest;  ///< seconds after the close before the answer may come
    } cases[] = {
        {"reward a frame after the close", Show::RewardAfterClose, 1, 0},
        {"no reward at all: 0 once the grace time is over", Show::CloseEarly, 0, 0.45f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Show show = c.show;
        AdRun r([show](ScriptedAdService& ads) { ads.rewarded.shows = {show}; });
        r.AskRewardVideo("RewardX4");
        r.Frames(3);  // shown and closed
        EXPECT_FALSE(r.ads->IsShowing());
        // The clock starts after the three frames above, so `took` leaves out up to 0.05 s of the
        // time since the close.
        const float took = r.RunUntilAnswered(1, 2);
        EXPECT_EQ(r.answers, std::vector<int>{c.answer});
        EXPECT_GE(took, c.earliest);
        EXPECT_LT(took, 0.6f);
    }
}

// ---- The banner ---------------------------------------------------------------------------------

TEST(AdMediationBridge, TheBannerIsCreatedOnceTheServiceIsUpAndFollowsShowBanner) {
    ScriptedAdService* service = nullptr;
    AdRun r([&](ScriptedAdService& ads) {
        // The fixture runs 3 frames after Initialize, far fewer than 30, so the ShowBanner call
        // below comes while the service is still starting.
        ads.loadFrames = 30;
        service = &ads;
    });
    // Asked for before the service is up: kept, and shown once it exists.
    r.bridge->ShowBanner(true);
    EXPECT_FALSE(service->IsBannerShown());
    r.Run(0.5f);
    EXPECT_TRUE(service->IsBannerShown());
    r.bridge->ShowBanner(false);
    EXPECT_FALSE(service->IsBannerShown());
    // Hiding and showing reuse the one banner: the early request, the display and the hiding add
    // up to a single "banner" request.
    EXPECT_EQ(std::count(service->requests.begin(), service->requests.end(), "banner"), 1);
}

}  // namespace
