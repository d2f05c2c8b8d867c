// The debug console in the real game, headless: it opens with F2 or five quick taps in the top
// left corner; it shows this runtime's log (not another thread's), keeps only its last 1000
// bytes; its slider sets the main camera's field of view from 30 to 90 degrees; its switch hides
// and shows the game's UI; its stage buttons step the flow controller's stage.

#include <gtest/gtest.h>

#include <thread>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "game/ui/UI_Cheat.h"
#include "tests/game_stage/GameRun.h"

namespace {

using namespace engine;
using game_test::GameRun;
using game_test::GameRunOptions;

TEST(DebugConsoleLog, KeepsTheLastThousandBytesAsItsRuleDropsThem) {
    struct Case {
        const char* what;
        std::string before;
        std::string message, stack;
        std::string after;
    };
    const std::string full(1001, 'a');  // over the limit: the oldest 100 go first
    const Case cases[] = {
        {"appended as message/stack////", "x", "hello", "at f", "xhello/at f////"},
        {"over the limit: the oldest 100 bytes go first", full, "m", "",
         std::string(901, 'a') + "m/////"},
        {"a long trace keeps only the last 1000 bytes", "", std::string(1500, 'm'), "",
         std::string(995, 'm') + "/////"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string log = c.before;
        UI_Cheat::AppendLog(log, c.message, c.stack);
        EXPECT_EQ(log, c.after);
        EXPECT_LE(log.size(), UI_Cheat::MAX_LOG + UI_Cheat::LOG_DROP);
    }
    // Cut on whole characters: a two-byte character at the cut is dropped whole.
    std::string log;
    UI_Cheat::AppendLog(log, "\xc3\xa9" + std::string(1000, 'e'), "");
    EXPECT_LE(log.size(), UI_Cheat::MAX_LOG);
    EXPECT_NE(static_cast<unsigned char>(log[0]) & 0xC0, 0x80) << "starts on a character";
}

class DebugConsole : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }
    void SetUp() override {
        run_ = std::make_unique<GameRun>();
        ASSERT_TRUE(run_->RunUntilStep(GameStep::Lobby, 5));
        console_ = FindObjectOfType<UI_Cheat>();
        ASSERT_NE(console_, nullptr);
        ASSERT_TRUE(console_->panel);
    }
    bool Open() const { return console_->panel->activeSelf(); }

    std::unique_ptr<GameRun> run_;
    UI_Cheat* console_ = nullptr;
};

TEST_F(DebugConsole, OpensWithF2OrFiveQuickTapsInTheCorner) {
    EXPECT_FALSE(Open()) << "hidden until opened";
    Input::FeedKey(KeyCode::F2);
    run_->RunFor(0.05f);
    EXPECT_TRUE(Open());
    Input::FeedKey(KeyCode::F2);
    run_->RunFor(0.05f);
    EXPECT_FALSE(Open());

    // Four taps in the corner, a pause longer than the gesture's two seconds, then five.
    for (int i = 0; i < 4; ++i) run_->TapNow(20, 950);
    run_->RunFor(2.5f);
    EXPECT_FALSE(Open()) << "four taps, then too late";
    for (int i = 0; i < 5; ++i) run_->TapNow(20, 950);
    EXPECT_TRUE(Open());
    // Taps elsewhere in between start the count again.
    for (int i = 0; i < 3; ++i) run_->TapNow(20, 950);
    run_->TapNow(270, 480);
    for (int i = 0; i < 3; ++i) run_->TapNow(20, 950);
    EXPECT_TRUE(Open()) << "3 + 3 taps are not five in a row";
}

TEST_F(DebugConsole, ShowsThisRuntimesLogAtTheNextFrame) {
    Log::Warning("console test: from the game's thread");
    std::thread([] { Log::Warning("console test: from another thread"); }).join();
    run_->RunFor(0.05f);
    const std::string& shown = console_->debugText->text;
    EXPECT_NE(shown.find("console test: from the game's thread/////"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("another thread"), std::string::npos) << "not this runtime's message";
}

TEST_F(DebugConsole, ItsControlsMoveTheCameraHideTheUIAndStepTheStage) {
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    for (const auto& [value, degrees] : {std::pair{0.0f, 30.0f}, {1.0f, 90.0f}, {0.25f, 45.0f}}) {
        console_->slider->SetValue(value);  // the slider's binding calls SliderChange
        EXPECT_FLOAT_EQ(camera->fieldOfView, degrees) << value;
    }
    console_->FieldofViewReset();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);

    GameObject* ui = console_->uimanager.get();
    ASSERT_NE(ui, nullptr);
    console_->UIActive();
    EXPECT_FALSE(ui->activeSelf()) << "the first call hides the UI";
    console_->UIActive();
    EXPECT_TRUE(ui->activeSelf());

    console_->CheatNextStage();
    run_->RunFor(1);
    console_->CheatPrevStage();
    run_->RunFor(1);
    EXPECT_EQ(RunReport::Data()["stagesLoaded"], nlohmann::json::array({1, 2, 1}));
}

}  // namespace
