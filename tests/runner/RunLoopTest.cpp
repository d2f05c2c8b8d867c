// The frame loop headless, as tools, bots and tests run it: it stops at the first limit reached,
// steps the clock it is given, builds the content once before the first frame and says how the
// run ended. (Offscreen and windowed runs of the same loop are window tests.)

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/runner/RunLoop.h"

namespace {

using engine::RunEnd;
using engine::RunOptions;

/// Counts the frames it sees and asks the application to quit at one of them.
struct QuitAt final : engine::RuntimeSystem {
    int frame = 0, quitAt = -1;
    void OnFrameEnd() override {
        if (++frame == quitAt) engine::Application::Quit();
    }
};

TEST(RunLoop, AHeadlessRunEndsAtTheFirstLimitReached) {
    struct Case {
        const char* what;
        std::optional<long> frames;
        std::optional<double> seconds;
        int quitAt;
        float frameTime;
        RunEnd end;
        long framesRun;
        double gameSeconds;
    };
    const Case cases[] = {
        {"frames", 10, std::nullopt, -1, 0, RunEnd::FrameLimit, 10, 10.0 / 60},
        {"no frames", 0, 5.0, -1, 0, RunEnd::FrameLimit, 0, 0},
        {"seconds, 1/60 s frames", std::nullopt, 1.0, -1, 0, RunEnd::TimeLimit, 60, 1.0},
        {"seconds, a fixed frame time", std::nullopt, 1.0, -1, 0.1f, RunEnd::TimeLimit, 10, 1.0},
        {"frames before seconds", 5, 1.0, -1, 0, RunEnd::FrameLimit, 5, 5.0 / 60},
        {"quit", std::nullopt, std::nullopt, 7, 0, RunEnd::Quit, 7, 7.0 / 60},
        {"quit before the limit", 100, std::nullopt, 3, 0, RunEnd::Quit, 3, 3.0 / 60},
    };
    for (const Case& c : cases) {
        engine::Runtime runtime;
        auto* counter = runtime.EmplaceSystem<QuitAt>();
        counter->quitAt = c.quitAt;
        RunOptions o;
        o.maxFrames = c.frames;
        o.maxGameSeconds = c.seconds;
        o.frameTime = c.frameTime;
        const engine::RunResult r = engine::RunLoop(runtime, o);
        EXPECT_EQ(r.ended, c.end) << c.what;
        EXPECT_EQ(r.frames, c.framesRun) << c.what;
        EXPECT_EQ(counter->frame, c.framesRun) << c.what;
        EXPECT_NEAR(engine::Time::timeAsDouble(), c.gameSeconds, 1e-5) << c.what;
        EXPECT_TRUE(engine::Application::isQuitting()) << c.what << ": quit hooks ran";
    }
}

TEST(RunLoop, TheStartHookBuildsTheContentOnceBeforeTheFirstFrame) {
    engine::Runtime runtime;
    RunOptions o;
    o.maxFrames = 3;
    o.window.width = 800;
    o.window.height = 1200;
    int starts = 0, framesBeforeStart = -1;
    o.onStart = [&](engine::RunContext& view) {
        ++starts;
        framesBeforeStart = engine::Time::frameCount();
        EXPECT_EQ(view.window, nullptr) << "headless: no window";
        EXPECT_EQ(view.render, nullptr);
        EXPECT_EQ(engine::Screen::width(), 800) << "the screen a headless run pretends to have";
        EXPECT_EQ(engine::Screen::height(), 1200);
        return true;
    };
    EXPECT_EQ(engine::RunLoop(runtime, o).frames, 3);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(framesBeforeStart, 0);
    engine::Screen::SetSize(540, 960);

    engine::Runtime failing;
    o.onStart = [](engine::RunContext&) { return false; };
    const engine::RunResult r = engine::RunLoop(failing, o);
    EXPECT_EQ(r.ended, RunEnd::StartFailed);
    EXPECT_EQ(r.frames, 0) << "no frame without content";
}

}  // namespace
