// The UI showcase in a real window, driven by xdotool's mouse: X counts rows from the top, the
// game from the bottom, so row y of the window is pixel height - 1 - y for the game.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/image/Image.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/render/CanvasOverlay.h"
#include "tests/base/PrivateDisplay.h"

// Sends X mouse input to the UI showcase scene and checks what the game makes of it: a click on a
// button, a drag over bare panel and a drag on a slider. The window is opened once for the suite,
// while each test gets a fresh runtime, scene and overlay. Mouse runs xdotool in a child process
// while Frame keeps pumping events and ticking. Frame also appends finger 0's touches to seen_ and
// copies the drawn pixels to lastFrame_, which the tests then check.
extern char** environ;

namespace engine::ui {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// Registered during static initialisation, so gtest sets it up before the first SetUpTestSuite
// opens a window. Its size equals kWidth by kHeight, which At relies on: xdotool moves the pointer
// in screen coordinates. gtest owns the object.
[[maybe_unused]] auto* const g_display =
    ::testing::AddGlobalTestEnvironment(new engine::test::PrivateDisplay("540x960x24"));

struct Seen {
    TouchPhase phase;
    Vector2 position;
    bool overUi;
};

class WindowUiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = new Window();
        WindowSettings s;
        s.width = kWidth;
        s.height = kHeight;
        s.vsync = false;
        s.resizable = false;
        opened_ = window_->Create(s) && !window_->isOffscreen();
        RegisterSceneLoaders();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!opened_) GTEST_SKIP() << "no display for a GL window";
        // Input is reached through static calls and outlives the runtime, so a touch left by an
        // earlier test must not reach this one.
        Input::Reset();
        runtime_ = std::make_unique<Runtime>(RuntimeSettings{0.02f, 1.0f / 3, 60, false});
        runtime_->EmplaceSystem<InputSystem>();
        ui_ = runtime_->EmplaceSystem<CanvasSystem>();
        render_ = runtime_->EmplaceSystem<RenderSystem>();
        overlay_.Install(*render_, *ui_);
        ASSERT_TRUE(SceneLoader::Load("Scenes/UIShowcase.scene.json"));
        Frames(3);
    }
    void TearDown() override {
        // The overlay was installed on systems of runtime_, so it is taken off while they still
        // exist. gtest calls TearDown after a skipped SetUp too, when runtime_ is still null and
        // reset does nothing.
        overlay_.Uninstall();
        runtime_.reset();
    }

    void Frame() {
        window_->PumpEvents();
        runtime_->Tick(1.0f / 60);  // the render phase draws the 3D view, then the canvas
        for (const TouchPoint& t : Input::touches())
            if (t.fingerId == 0) seen_.push_back({t.phase, t.position, Input::IsPointerOverUI(t)});
        // Read before Present, since GL leaves the back buffer undefined after a swap.
        lastFrame_ = RenderSystem::ReadPixels(window_->drawableWidth(), window_->drawableHeight());
        window_->Present();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Runs xdotool with these commands while frames go on, then a few frames more.
    void Mouse(std::vector<std::string> commands) {
        std::vector<std::string> args = {"xdotool"};
        args.insert(args.end(), commands.begin(), commands.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        // WNOHANG makes waitpid return 0 while xdotool still runs, so each round draws a frame and
        // the input is handled as it arrives; a blocking wait would let press and release pile up
        // for one PumpEvents.
        for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
            Frame();
            usleep(8000);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
        for (int i = 0; i < 10; ++i) {
            Frame();
            usleep(8000);
        }
    }
    // The window's X coordinates (origin top left) of a point in game pixels (bottom left).
    static std::vector<std::string> At(Vector2 p) {
        // A game point at y 660 becomes row 960 - 1 - 660 = 299. int() cuts fractions, so a test
        // that compares positions exactly must pass whole numbers.
        return {"mousemove", std::to_string(int(p.x)), std::to_string(kHeight - 1 - int(p.y))};
    }
    static Vector2 Centre(const Component* c) {
        Vector3 k[4];
        c->GetComponent<RectTransform>()->GetWorldCorners(k);
        return {std::floor((k[0].x + k[2].x) / 2), std::floor((k[0].y + k[2].y) / 2)};
    }
    static std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }

    static inline Window* window_ = nullptr;
    static inline bool opened_ = false;
    std::unique_ptr<Runtime> runtime_;
    CanvasSystem* ui_ = nullptr;
    RenderSystem* render_ = nullptr;
    CanvasOverlay overlay_;
    // Spelled engine::Image because plain Image means ui::Image in this namespace.
    engine::Image lastFrame_;
    std::vector<Seen> seen_;
};

TEST_F(WindowUiTest, AClickOnTheButtonCallsItsListenerAndItsPrefabBinding) {
    Button* button = FindObjectOfType<Button>();
    ASSERT_TRUE(button);
    Text* status = Scene::Active()->Find("Status")->GetComponent<Text>();
    ASSERT_EQ(status->text, "Not clicked yet");
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Vector2 p = Centre(button);
    // All commands go to one xdotool process, which runs them in order. The sleeps leave time for
    // frames in between, so the game can see the pointer arrive before the click.
    Mouse(Join({At(p), {"sleep", "0.1", "click", "1", "sleep", "0.1"}}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(status->text, "Clicked!");

    // The frame in the window shows the button: its blue at its centre.
    const engine::Image& frame = lastFrame_;
    ASSERT_EQ(frame.width, kWidth);
    const uint8_t* px = frame.At(int(p.x), int(p.y) - 30);
    // The sample lies 30 pixels below the centre. Blue must exceed red by more than 80: with red
    // at 40 it has to be 121 or higher.
    EXPECT_GT(px[2], px[0] + 80) << "not the button's blue at its centre";
    std::filesystem::create_directories(RAGSWING_BINARY_DIR "/window_ui");
    WritePng(RAGSWING_BINARY_DIR "/window_ui/showcase-after-click.png", frame);
}

TEST_F(WindowUiTest, ADragGivesBeganMovedEndedAtThePixelsPressed) {
    // Over the panel, where nothing takes touches: the drag belongs to the game.
    const Vector2 from(100, 660), mid(150, 610), to(200, 560);
    Mouse(Join({At(from),
                {"sleep", "0.1", "mousedown", "1", "sleep", "0.1"},
                At(mid),
                {"sleep", "0.1"},
                At(to),
                {"sleep", "0.1", "mouseup", "1", "sleep", "0.1"}}));
    ASSERT_FALSE(seen_.empty());
    // The first record must be the press itself: a touch made by moving the pointer with no button
    // down would show up here.
    EXPECT_EQ(seen_.front().phase, TouchPhase::Began);
    EXPECT_EQ(seen_.front().position, from);
    EXPECT_EQ(seen_.back().phase, TouchPhase::Ended);
    EXPECT_EQ(seen_.back().position, to);
    bool movedToMid = false;
    for (const Seen& s : seen_) {
        movedToMid |= s.phase == TouchPhase::Moved && s.position == mid;
        EXPECT_FALSE(s.overUi) << s.position.x << "," << s.position.y;
    }
    EXPECT_TRUE(movedToMid);
}

TEST_F(WindowUiTest, ADragOnTheSliderIsOverTheUiAndMovesIt) {
    Slider* slider = FindObjectOfType<Slider>();
    ASSERT_TRUE(slider);
    Vector3 k[4];
    slider->GetComponent<RectTransform>()->GetWorldCorners(k);
    const float y = std::floor((k[0].y + k[1].y) / 2);
    // Ends 5 pixels short of the right edge to stay on the slider, so the value is only expected
    // to pass 0.95, not to reach 1.
    const Vector2 from(k[0].x + 100, y), to(k[3].x - 5, y);
    Mouse(Join({At(from),
                {"sleep", "0.1", "mousedown", "1", "sleep", "0.1"},
                At(to),
                {"sleep", "0.1", "mouseup", "1", "sleep", "0.1"}}));
    ASSERT_GE(seen_.size(), 2u);
    for (const Seen& s : seen_) {
        if (s.phase != TouchPhase::Ended) {
            EXPECT_TRUE(s.overUi) << s.position.x << "," << s.position.y;
        }
    }
    EXPECT_GT(slider->value(), 0.95f);
    // The slider's binding filled the ring to match.
    EXPECT_NEAR(Scene::Active()->Find("Ring")->GetComponent<ui::Image>()->fillAmount(),
                slider->value(), 1e-5f);
}

}  // namespace
}  // namespace engine::ui
