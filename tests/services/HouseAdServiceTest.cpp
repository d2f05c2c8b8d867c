// The house ads as a player meets them, with their real prefabs: loads that take their time and
// fill at the fill rate, events only in later frames, an interstitial that can be closed once its
// countdown is over, a rewarded video that pays only when its countdown completes, touches that go
// to the ad and never to what lies below, and the banner strip at the bottom.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/render/Screen.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/HouseAdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// One tick's length in seconds. Frame counts in the tests follow from it: 30 ticks are half a
// second.
constexpr float kFrame = 1 / 60.0f;

class HouseAds : public testing::Test {
protected:
    // Done once for the suite, as the root and the loaders are process-wide. The views come from
    // the project's own assets, so a change to those prefabs can fail these tests.
    static void SetUpTestSuite() {
        Resources::SetRoot(
            (std::filesystem::path(RAGSWING_SOURCE_DIR) / "assets" / "Resources").string());
        RegisterSceneLoaders();
    }

    // Called by the tests themselves rather than from SetUp, so that one of them can run without
    // it and a test can pass its own settings.
    void Start(HouseAdSettings settings = {}) {
        Screen::SetSize(540, 960);
        // Screen and input get the same size, so that a point taken from a laid-out element can be
        // fed back as a touch.
        Input::SetScreenSize({540, 960});
        runtime.EmplaceSystem<InputSystem>();
        runtime.EmplaceSystem<ui::CanvasSystem>();
        ads = runtime.EmplaceSystem<HouseAdService>(settings);
        // Set before Initialize so that no event is missed. Each event becomes one line of text,
        // with the code added only when it is not zero: "loaded rewarded" or "loadFailed rewarded
        // 204".
        ads->SetListener([this](const AdEvent& e) {
            std::string name = AdEventName(e.type);
            if (e.type != AdEventType::Initialized) name += std::string(" ") + AdKindName(e.kind);
            if (e.errorCode != 0) name += " " + std::to_string(e.errorCode);
            events.push_back(name);
        });
        ads->Initialize("key");
        // Gives the initialisation time to report, then drops what it reported, so that a test
        // starts with an empty list.
        Run(0.2f);
        events.clear();
    }
    void Run(float seconds) {
        // Stopping half a frame early absorbs the rounding of the summed steps: 0.2 s is 12 ticks,
        // and an error in the last digits cannot add a thirteenth.
        for (float t = 0; t < seconds - kFrame / 2; t += kFrame) runtime.Tick(kFrame);
    }
    /// Loads and shows an ad of `kind`; true once it is on screen.
    bool ShowOne(AdKind kind) {
        ads->Load(kind, "unit");
        // Three frames more than the load takes, as its outcome arrives in a later frame.
        Run(ads->settings().loadSeconds + 0.05f);
        if (!ads->IsReady(kind)) return false;
        ads->Show(kind, "Test");
        // One frame for the view to appear and for the displayed event to be delivered.
        runtime.Tick(kFrame);
        return ads->view() != nullptr;
    }
    /// A tap at the centre of `element`: down one frame, up the next.
    void Tap(const GameObject& element) {
        // Corners 0 and 2 lie opposite each other, so their mean is the centre. They are read
        // before the first tick, since the tap may remove the element.
        Vector3 c[4];
        element.GetComponent<ui::RectTransform>()->GetWorldCorners(c);
        const Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        Input::Feed(0, PointerAction::Down, at);
        runtime.Tick(kFrame);
        Input::Feed(0, PointerAction::Up, at);
        runtime.Tick(kFrame);
    }
    bool CloseShown() const { return ads->view() && ads->view()->closeButton->activeInHierarchy(); }

    Runtime runtime;
    // Null until Start has run.
    HouseAdService* ads = nullptr;
    std::vector<std::string> events;
};

// Follows one service per case through its states: not initialised, loading, settled, and offline.
// A fill rate of 1 or 0 makes the outcome certain, so no random draw decides the test.
TEST_F(HouseAds, LoadsTakeTheirTimeAndFillAtTheFillRate) {
    const struct {
        float fillRate;
        const char* outcome;
    } cases[] = {{1, "loaded rewarded"}, {0, "loadFailed rewarded 204"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fillRate);
        Runtime run;  // each case its own network
        std::vector<std::string> seen;
        HouseAdService service({.fillRate = c.fillRate, .loadSeconds = 0.5f});
        run.AddSystem(&service);
        service.SetListener([&](const AdEvent& e) {
            seen.push_back(std::string(AdEventName(e.type)) + " " + AdKindName(e.kind) +
                           (e.errorCode ? " " + std::to_string(e.errorCode) : ""));
        });
        service.Load(AdKind::Rewarded, "unit");
        // The refusal comes as an event in a later frame, so a few ticks have to pass before it
        // can be seen.
        for (int i = 0; i < 3; ++i) run.Tick(kFrame);
        EXPECT_EQ(seen, std::vector<std::string>{"loadFailed rewarded -5"})
            << "not initialised yet";
        seen.clear();
        service.Initialize("key");
        for (int i = 0; i < 10; ++i) run.Tick(kFrame);
        seen.clear();
        service.Load(AdKind::Rewarded, "unit");
        service.Load(AdKind::Rewarded, "unit");  // one load at a time: no second outcome
        // 27 frames are 0.45 s, short of the 0.5 s load. The six that follow bring it to 33
        // frames, 0.55 s, so the outcome must fall between the two checks.
        for (int i = 0; i < 27; ++i) run.Tick(kFrame);
        EXPECT_TRUE(seen.empty()) << "a load takes its time";
        for (int i = 0; i < 6; ++i) run.Tick(kFrame);
        EXPECT_EQ(seen, std::vector<std::string>{c.outcome});
        EXPECT_EQ(service.IsReady(AdKind::Rewarded), c.fillRate == 1);

        // Offline nothing loads, whatever the fill rate.
        seen.clear();
        // The switch is global, so it is set back before the check below. The 33 frames in between
        // again outlast a full load.
        DeviceInfo::SetForcedOffline(true);
        service.Load(AdKind::Interstitial, "unit");
        for (int i = 0; i < 33; ++i) run.Tick(kFrame);
        DeviceInfo::SetForcedOffline(false);
        EXPECT_EQ(seen, std::vector<std::string>{"loadFailed interstitial -1009"});
        // The service is a local declared after the runtime and so is destroyed before it. Taking
        // it out first keeps the runtime from holding a pointer to a dead system.
        run.RemoveSystem(&service);
    }
}

// Steps through the whole life of one interstitial, with a countdown of 5 s. The close button is
// looked for before, during and after it.
TEST_F(HouseAds, AnInterstitialCountsDownAndCanBeClosedOnceItIsOver) {
    Start();
    ASSERT_TRUE(ShowOne(AdKind::Interstitial));
    EXPECT_EQ(events.back(), "displayed interstitial");
    EXPECT_TRUE(ads->IsShowing());
    HouseAdView* view = ads->view();
    EXPECT_EQ(view->countdownText->text, "5");
    EXPECT_TRUE(view->adBadge->activeInHierarchy());
    EXPECT_FALSE(CloseShown());
    view->Close();  // too early: ignored
    // 2.5 s of 5 are left and the text shows "3", so the remaining time is rounded up. Together
    // with the next run it makes 5.1 s, just past the end.
    Run(2.5f);
    EXPECT_EQ(ads->view()->countdownText->text, "3");
    EXPECT_FALSE(CloseShown());
    Run(2.6f);
    ASSERT_TRUE(CloseShown()) << "closing is allowed once the countdown is over";
    EXPECT_EQ(events.back(), "displayed interstitial") << "nothing else so far";
    Tap(*ads->view()->closeButton);
    // The state changes with the tap itself, while the hidden event follows one frame later.
    EXPECT_FALSE(ads->IsShowing());
    runtime.Tick(kFrame);  // the event in the next frame
    EXPECT_EQ(events.back(), "hidden interstitial");
    EXPECT_EQ(FindObjectOfType<HouseAdView>(), nullptr) << "the ad is gone from the screen";
    EXPECT_FALSE(ads->IsReady(AdKind::Interstitial)) << "a shown ad is used up";
}

// Two limits apart from each other: closing is possible after 3 s, the reward is earned after 10.
// Closing at 4 s lies between them and must pay nothing, closing at 10.1 s lies past both.
TEST_F(HouseAds, ARewardedVideoPaysOnlyWhenItsCountdownCompletes) {
    const struct {
        const char* name;
        float closeAt;  ///< seconds after the start
        // The exact list in order: the reward is reported before the ad is hidden, and once.
        std::vector<std::string> after;
    } cases[] = {
        {"closed early", 4, {"displayed rewarded", "hidden rewarded"}},
        {"watched to the end",
         10.1f,
         {"displayed rewarded", "rewardReceived rewarded", "hidden rewarded"}},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ShowOne(AdKind::Rewarded));
        // Drops the load's events and keeps the last, which is the display. There is always one to
        // keep, since ShowOne has just succeeded.
        events.erase(events.begin(), events.end() - 1);  // from the display on
        EXPECT_TRUE(ads->view()->rewardPending->activeInHierarchy());
        Run(2.5f);
        EXPECT_FALSE(CloseShown()) << "not in the first 3 s";
        // Runs the rest of the time: 1.5 s more for the early close, 7.6 s for the full view.
        Run(c.closeAt - 2.5f);
        ASSERT_TRUE(CloseShown());
        EXPECT_EQ(ads->view()->rewardEarned->activeInHierarchy(), c.closeAt > 10);
        Tap(*ads->view()->closeButton);
        runtime.Tick(kFrame);
        EXPECT_EQ(events, c.after);
        // Both cases share one service and one list, so the second must start without the first
        // one's events.
        events.clear();
    }
}

// Taps the same spot on the game's button twice, while the ad is up and after it has closed. Only
// the second tap may count.
TEST_F(HouseAds, WhileAnAdIsUpTouchesGoToItAndNeverToWhatIsBelow) {
    Start();
    // The game's screen below: a full-screen button.
    GameObject* screen = GameObject::Create("Screen");
    screen->AddComponent<ui::RectTransform>();
    screen->AddComponent<ui::Canvas>();
    GameObject* buttonObject = GameObject::Create("Button");
    buttonObject->transform()->SetParent(screen->transform());
    auto* rect = buttonObject->AddComponent<ui::RectTransform>();
    // Anchors from 0 to 1 with no extra size stretch the button over its whole parent, so wherever
    // the ad let a touch through, the button would take it.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    buttonObject->AddComponent<ui::Image>();
    auto* button = buttonObject->AddComponent<ui::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    ASSERT_TRUE(ShowOne(AdKind::Interstitial));
    const Vector2 corners[] = {{5, 5}, {270, 480}, {535, 955}};
    // The game's button covers these points as well, so this alone does not tell which of the two
    // is hit. The click count below does.
    for (Vector2 at : corners) EXPECT_TRUE(Input::IsPointerOverUI(at)) << "over the ad everywhere";
    Tap(*buttonObject);
    EXPECT_EQ(clicks, 0);
    Tap(*ads->view()->cardButton->gameObject());
    EXPECT_EQ(events.back(), "clicked interstitial") << "the ad's own content takes the tap";
    // Waits out the 5 s countdown, as the close button is not there before.
    Run(5.1f);
    Tap(*ads->view()->closeButton);
    runtime.Tick(kFrame);
    Tap(*buttonObject);
    EXPECT_EQ(clicks, 1) << "the screen below takes touches again";
}

// The banner's state is made of a wish, its existence and the network. The test changes them one
// at a time and measures where a control on a screen that keeps clear of the strip ends up.
TEST_F(HouseAds, TheBannerIsAStripAtTheBottomInItsColourThatScreensKeepClearOf) {
    Start();
    ads->ShowBanner(true);  // wished before it exists: shown once created
    ads->CreateBanner("unit", Color::black);
    runtime.Tick(kFrame);
    ASSERT_NE(ads->banner(), nullptr);
    EXPECT_TRUE(ads->IsBannerShown());
    ui::Image* strip = ads->banner()->background.get();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->color, Color::black);
    Vector3 c[4];
    // Corner 0 is the lower left and corner 2 the upper right, so c[2].y is the strip's height,
    // used below as the expected edge.
    strip->GetComponent<ui::RectTransform>()->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 0, 0.5f);
    EXPECT_NEAR(c[0].y, 0, 0.5f) << "on the bottom edge";
    EXPECT_NEAR(c[2].x, 540, 0.5f) << "across the screen";
    EXPECT_GT(c[2].y, 40);
    EXPECT_LT(c[2].y, 100);

    // A screen that keeps clear of it: its bottom-anchored control sits above the strip.
    GameObject* screen = GameObject::Create("Screen");
    screen->AddComponent<ui::RectTransform>();
    screen->AddComponent<ui::Canvas>()->keepClearOfBottomStrip = true;
    GameObject* control = GameObject::Create("Control");
    control->transform()->SetParent(screen->transform());
    auto* rect = control->AddComponent<ui::RectTransform>();
    // Anchor and pivot both sit at the bottom centre, so the control's lower edge lies exactly on
    // the bottom of the area its canvas leaves it: 0 without a banner, the strip's top with one.
    rect->SetAnchorMin({0.5f, 0});
    rect->SetAnchorMax({0.5f, 0});
    rect->SetPivot({0.5f, 0});
    // Ticks before measuring, so that the layout has taken in the latest change to the banner.
    auto bottomOf = [&] {
        runtime.Tick(kFrame);
        Vector3 corners[4];
        rect->GetWorldCorners(corners);
        return corners[0].y;
    };
    EXPECT_NEAR(bottomOf(), c[2].y, 0.5f) << "just above the banner";

    ads->ShowBanner(false);
    EXPECT_FALSE(ads->IsBannerShown());
    EXPECT_NEAR(bottomOf(), 0, 0.5f) << "the whole screen again";

    DeviceInfo::SetForcedOffline(true);
    // The wish is kept although nothing can be shown yet: when the network returns, the banner
    // appears without another call.
    ads->ShowBanner(true);
    EXPECT_FALSE(ads->IsBannerShown()) << "no banner without a network";
    EXPECT_NEAR(bottomOf(), 0, 0.5f);
    DeviceInfo::SetForcedOffline(false);
    EXPECT_NEAR(bottomOf(), c[2].y, 0.5f) << "back with the network";
}

// Even an immediate failure is reported through the listener a frame later, so a caller never gets
// the event from inside its own call to Show.
TEST_F(HouseAds, ShowingWithNothingLoadedFailsToDisplayInTheNextFrame) {
    Start();
    ads->Show(AdKind::Rewarded, "Retry");
    EXPECT_TRUE(events.empty()) << "never at once";
    runtime.Tick(kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"displayFailed rewarded -24"});
    EXPECT_FALSE(ads->IsShowing());
}

}  // namespace
