// The game in a real window, as a player ends it: Escape (the desktop's back gesture) and the
// window's close button both end the run cleanly with the report written, a window wider than
// tall shows the portrait game between bars, --record writes the mouse's drag as finger 0's
// touches, and a new player accepts the terms and clears stage 1 with the mouse.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Paths.h"
#include "engine/image/Image.h"
#include "tests/app/ChannelLines.h"
#include "tests/base/PrivateDisplay.h"
#include "tests/base/TestDir.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

[[maybe_unused]] auto* const g_display =
    ::testing::AddGlobalTestEnvironment(new engine::test::PrivateDisplay("960x960x24"));

/// The top-level X window named `title`, or 0.
::Window FindWindow(Display* x, const char* title) {
    ::Window root = DefaultRootWindow(x), parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(x, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) && name) {
            if (std::string(name) == title) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

/// What a window manager's close button sends: WM_PROTOCOLS with WM_DELETE_WINDOW.
void PressCloseButton(Display* x, ::Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, w, False, NoEventMask, &e);
    XFlush(x);
}

class WindowRunTest : public testing::Test {
protected:
    void SetUp() override {
        x_ = XOpenDisplay(nullptr);
        if (!x_) GTEST_SKIP() << "no X display";
    }
    void TearDown() override {
        if (pid_ > 0) kill(pid_, SIGKILL), waitpid(pid_, nullptr, 0);
        if (x_) XCloseDisplay(x_);
    }

    /// Starts the game in a window and waits until it shows; returns its X window.
    ::Window Start(std::vector<std::string> args) {
        args.insert(args.begin(), {std::string(RAGSWING_BINARY_DIR) + "/bin/ragswing", "--data-dir",
                                   (dir / "data").string(), "--report", report().string()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
        for (int i = 0; i < 400; ++i) {
            if (::Window w = FindWindow(x_, "ragswing")) {
                std::this_thread::sleep_for(1s);  // a few frames drawn
                return w;
            }
            std::this_thread::sleep_for(50ms);
        }
        return 0;
    }
    /// The game's exit code once it has ended (-1 when it did not end within 30 s).
    int Wait() {
        for (int i = 0; i < 600; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }
    fs::path report() const { return dir / "run.json"; }
    /// Copies the run's F12 pictures, in the order taken, beside the build into `folder` under
    /// `names`, for a person to look at (`fresh` empties the folder first); returns how many
    /// pictures the run took.
    size_t KeepPictures(const char* folder, std::vector<std::string> names, bool fresh = false) {
        const fs::path kept = fs::path(RAGSWING_BINARY_DIR) / folder;
        if (fresh) fs::remove_all(kept);
        fs::create_directories(kept);
        std::vector<fs::path> shots;
        for (const auto& entry : fs::directory_iterator(dir / "data" / "screenshots"))
            shots.push_back(entry.path());
        std::sort(shots.begin(), shots.end());
        for (size_t i = 0; i < shots.size() && i < names.size(); ++i)
            fs::copy_file(shots[i], kept / (names[i] + ".png"),
                          fs::copy_options::overwrite_existing);
        return shots.size();
    }
    std::string ReportedEnd() const {
        std::ifstream in(report());
        const auto r = nlohmann::json::parse(in, nullptr, false);
        return r.is_object() ? r.value("end", "") : "no report";
    }

    engine::test::TestDir dir;
    Display* x_ = nullptr;
    pid_t pid_ = 0;
};

TEST_F(WindowRunTest, EscapeAndTheCloseButtonEndTheGameCleanly) {
    struct Case {
        const char* how;
        const char* end;
    };
    for (const Case c : {Case{"escape", "back"}, Case{"close button", "closed"}}) {
        fs::remove(report());
        const ::Window w = Start({"--scene", "Scenes/Showcase.scene.json"});
        ASSERT_NE(w, 0u) << c.how << ": no window";
        if (std::string(c.how) == "escape")
            ASSERT_EQ(std::system("xdotool mousemove 100 100 key Escape"), 0);
        else
            PressCloseButton(x_, w);
        EXPECT_EQ(Wait(), 0) << c.how;
        EXPECT_EQ(ReportedEnd(), c.end) << c.how;
    }
}

TEST_F(WindowRunTest, ALandscapeWindowShowsThePortraitGameBetweenBars) {
    const fs::path png = dir / "wide.png";
    ASSERT_NE(Start({"--size", "960x540", "--scene", "Scenes/Showcase.scene.json", "--screenshot",
                     png.string()}),
              0u);
    ASSERT_EQ(std::system("xdotool mousemove 100 100 key Escape"), 0);
    ASSERT_EQ(Wait(), 0);
    const auto bytes = engine::Paths::ReadFile(png);
    ASSERT_TRUE(bytes);
    const engine::DecodedImage d = engine::DecodeImage(
        std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(d.ok()) << d.error;
    ASSERT_EQ(d.image.width, 960);
    ASSERT_EQ(d.image.height, 540);
    // The view is 540 * 9 / 16 = 304 pixels wide, centred: bars 0..327 and 632..959.
    auto sum = [&](int x, int y) {
        const uint8_t* p = d.image.At(x, y);
        return p[0] + p[1] + p[2];
    };
    for (int y : {10, 270, 530}) {
        EXPECT_EQ(sum(20, y), 0) << "left bar at row " << y;
        EXPECT_EQ(sum(320, y), 0) << "left bar at row " << y;
        EXPECT_EQ(sum(640, y), 0) << "right bar at row " << y;
        EXPECT_EQ(sum(940, y), 0) << "right bar at row " << y;
        EXPECT_GT(sum(480, y), 150) << "the game's view at row " << y;
    }
    EXPECT_GT(sum(335, 500), 150) << "the sky reaches the view's left edge";
    EXPECT_GT(sum(625, 500), 150) << "the sky reaches the view's right edge";
}

TEST_F(WindowRunTest, RecordWritesTheMousesDragAsFingerZero) {
    const fs::path recording = dir / "touches.json";
    const ::Window w =
        Start({"--scene", "Scenes/Showcase.scene.json", "--record", recording.string()});
    ASSERT_NE(w, 0u);
    // Pressed at window pixel (100, 860), dragged up and right, released at (300, 660); the
    // window sits where the X server put it, so positions are the window's own.
    const std::string at = " mousemove --window " + std::to_string(w) + " ";
    ASSERT_EQ(
        std::system(("xdotool" + at + "100 860 mousedown 1 sleep 0.2" + at + "200 760 sleep 0.2" +
                     at + "300 660 sleep 0.2 mouseup 1 sleep 0.2 key Escape")
                        .c_str()),
        0);
    ASSERT_EQ(Wait(), 0);
    std::ifstream in(recording);
    const auto r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object()) << "no recording";
    EXPECT_EQ(r["screen"], nlohmann::json({540, 960}));
    const auto& events = r["events"];
    ASSERT_GE(events.size(), 3u) << r.dump();
    // Rows count from the bottom: window row 860 of 960 is pixel row 99.
    const nlohmann::json down = events.front(), up = events.back();
    EXPECT_EQ(down["phase"], "down");
    EXPECT_EQ(down["x"], 100);
    EXPECT_EQ(down["y"], 99);
    EXPECT_EQ(up["phase"], "up");
    EXPECT_EQ(up["x"], 300);
    EXPECT_EQ(up["y"], 299);
    int lastFrame = 0;
    for (const auto& e : events) {
        EXPECT_EQ(e["finger"], 0);
        EXPECT_GE(e["frame"].get<int>(), lastFrame) << "in frame order";
        lastFrame = e["frame"].get<int>();
    }
    EXPECT_GT(up["frame"].get<int>(), down["frame"].get<int>());
}

TEST_F(WindowRunTest, ANewPlayerAcceptsTheTermsAndClearsStageOneWithTheMouse) {
    // A fresh data folder: the terms first. Window pixels from the top left of the 540 x 960
    // window: I AGREE, then TAP TO PLAY, the solver's drag for stage 1 (47 pixels to the right),
    // NEXT on the result, NEXT on the new-character panel. The waits are generous: a busy machine
    // draws fewer frames, and the game's clock runs on frames.
    const ::Window w = Start({"--seed", "1"});
    ASSERT_NE(w, 0u);
    const std::string at = " mousemove --window " + std::to_string(w) + " ";
    std::string drag = at + "270 660 mousedown 1";
    for (int x = 275; x <= 317; x += 6) drag += " sleep 0.05" + at + std::to_string(x) + " 660";
    drag += at + "317 660 sleep 0.1 mouseup 1";
    // F12 pictures each step: the terms, the lobby, the aim, the result, stage 2's lobby.
    const std::string shot = " key F12 sleep 0.3";
    const std::string script = "xdotool sleep 2" + shot + at + "270 652 click 1 sleep 3" + shot +
                               at + "270 760 click 1 sleep 3" + shot + drag + " sleep 9" + shot +
                               at + "270 630 click 1 sleep 2" + at + "270 630 click 1 sleep 2" +
                               shot + " key Escape";
    ASSERT_EQ(std::system(script.c_str()), 0);
    ASSERT_EQ(Wait(), 0);
    EXPECT_EQ(
        KeepPictures("window-run", {"1-terms", "2-lobby", "3-aim", "4-cleared", "5-stage2"}, true),
        5u)
        << "one picture per step";
    std::ifstream in(report());
    const auto r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object()) << "no report";
    EXPECT_EQ(r["waitingForAgreement"], false);
    ASSERT_TRUE(r.contains("attempts")) << r.dump();
    ASSERT_EQ(r["attempts"].size(), 1u) << r.dump();
    EXPECT_EQ(r["attempts"][0]["stage"], 1);
    EXPECT_EQ(r["attempts"][0]["result"], "success") << r.dump();
    EXPECT_EQ(r["stagesLoaded"], nlohmann::json::array({1, 2})) << "on to stage 2's lobby";
}

TEST_F(WindowRunTest, ARewardedRetryInTheHouseAdsPaysOnlyWhenWatchedToTheEnd) {
    // Stage 1 failed with the mouse (a short throw onto the grass), then RETRY twice: the first
    // video closed as soon as its close button shows (3 s), the second watched to the end
    // (10 s). Window pixels from the top left; the close button sits at the top right.
    const ::Window w = Start({"--seed", "1"});
    ASSERT_NE(w, 0u);
    const std::string at = " mousemove --window " + std::to_string(w) + " ";
    std::string drag = at + "200 560 mousedown 1";
    for (int i = 1; i <= 10; ++i)
        drag +=
            " sleep 0.05" + at + std::to_string(200 + 2 * i) + " " + std::to_string(560 - 6 * i);
    drag += " sleep 0.1 mouseup 1";
    const std::string shot = " key F12 sleep 0.3";
    const std::string retry = at + "270 525 click 1";
    const std::string close = at + "472 67 click 1";
    const std::string script = "xdotool sleep 2" + at + "270 652 click 1 sleep 2" + at +
                               "270 480 click 1 sleep 3" + drag + " sleep 9" + retry + " sleep 4" +
                               shot + close + " sleep 1.5" + shot + retry + " sleep 11.5" + shot +
                               close + " sleep 1.5" + shot + " key Escape";
    ASSERT_EQ(std::system(script.c_str()), 0);
    ASSERT_EQ(Wait(), 0);
    EXPECT_EQ(KeepPictures("window-run-ads",
                           {"1-video-closable", "2-closed-early", "3-video-earned", "4-retried"}),
              4u)
        << "one picture per step";
    // Two videos ended; only the one watched to the end paid for the retry.
    int rewardVideos = 0, retries = 0;
    for (const nlohmann::json& e : app_test::ChannelLines(dir / "data", "appevents")) {
        const std::string name = e.value("event", "");
        rewardVideos += name == "RewardVideo";
        retries += name == "Retry";
    }
    EXPECT_EQ(rewardVideos, 2);
    EXPECT_EQ(retries, 1);
    std::ifstream in(report());
    const auto r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object()) << "no report";
    ASSERT_TRUE(r.contains("attempts")) << r.dump();
    EXPECT_EQ(r["attempts"].size(), 1u) << "the retried attempt is still in the air: " << r.dump();
}

TEST_F(WindowRunTest, AnInterstitialComesOnlyFromStageThreeAfterTheFirstWaitWithItsCountdown) {
    // Stage 3's lobby: SHOP asks for an interstitial. Right after start-up none is due (SHOP opens
    // at once); after the first 22 s one shows, counts down 5 s, and only then can be closed,
    // after which the shop opens. Window pixels from the top left.
    const ::Window w = Start({"--seed", "1", "--stage", "3"});
    ASSERT_NE(w, 0u);
    const std::string at = " mousemove --window " + std::to_string(w) + " ";
    const std::string shot = " key F12 sleep 0.3";
    const std::string shop = at + "95 826 click 1";
    const std::string closeShop = at + "270 567 click 1";  // the shop card's CLOSE
    const std::string closeAd = at + "472 67 click 1";
    const std::string script = "xdotool sleep 2" + at + "270 652 click 1 sleep 2" + shop +
                               " sleep 1" + closeShop + " sleep 24" + shop + " sleep 2" + shot +
                               closeAd + " sleep 4" + shot + closeAd + " sleep 1" + shot +
                               " key Escape";
    ASSERT_EQ(std::system(script.c_str()), 0);
    ASSERT_EQ(Wait(), 0);
    EXPECT_EQ(KeepPictures("window-run-ads",
                           {"5-interstitial-counting", "6-interstitial-closable", "7-shop-after"}),
              3u)
        << "one picture per step";
    // What the ad service did, in order: one interstitial shown and closed, no other.
    std::vector<std::string> shown;
    for (const nlohmann::json& e : app_test::ChannelLines(dir / "data", "ads")) {
        const std::string event = e.value("event", "");
        if (event == "displayed" || event == "hidden")
            shown.push_back(event + " " + e.value("kind", ""));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"displayed interstitial", "hidden interstitial"}));
}

}  // namespace
