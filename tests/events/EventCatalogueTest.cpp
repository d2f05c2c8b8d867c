// The analytics and attribution events of stage 1 played headless, compared with the expected
// lines under tests/events/data: a clear and NEXT to stage 2; a failure retried with a video
// watched to its end; a failure whose retry video was closed early (the video is reported, the
// retry is not). Only the catalogue's fields are compared (CatalogueLines.h); the ad mediation's
// own log is not part of the catalogue. Pause and quit write what is buffered.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/services/EventFiles.h"
#include "game/services/AppEventsInit.h"
#include "tests/base/TestDir.h"
#include "tests/events/CatalogueLines.h"
#include "tests/game_stage/GameRun.h"

namespace {

using namespace game_test;
using events_test::CatalogueFields;
using events_test::ExpectedLines;
using engine::Vector2;

/// Where stage 1's controls and throws are on the 540 x 960 screen.
constexpr Vector2 kPlay{270, 480};
constexpr Vector2 kResultNext{270, 330};
constexpr Vector2 kResultRetry{270, 435};
constexpr Vector2 kAimFrom{200, 400};
constexpr Vector2 kIntoTheToilet{250, 500};
constexpr Vector2 kOntoTheGrass{220, 460};

class EventCatalogue : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }

    static void PlayAndThrow(GameRun& g, Vector2 to) {
        ASSERT_TRUE(g.loaded);
        ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 5));
        g.TapNow(kPlay.x, kPlay.y);
        ASSERT_TRUE(g.RunUntilStep(GameStep::FlyReady, 2));
        g.DragNow(kAimFrom, to);
        ASSERT_TRUE(g.RunUntil([&] { return !g.attempts().empty(); }, 15));
        ASSERT_TRUE(g.RunUntilStep(GameStep::Result, 3));
    }
    static std::vector<nlohmann::json> Sent(const GameRun& g) {
        std::vector<nlohmann::json> sent;
        for (const nlohmann::json& r : g.records)
            if (r["channel"] != "ads") sent.push_back(CatalogueFields(r));
        return sent;
    }
};

TEST_F(EventCatalogue, AClearedStageAndNextSendTheStageSteps) {
    GameRun g;
    PlayAndThrow(g, kIntoTheToilet);
    g.TapNow(kResultNext.x, kResultNext.y);
    ASSERT_TRUE(
        g.RunUntil([&] { return g.ui()->currentPopup() == PopupType::CharacterReward; }, 1));
    g.TapNow(kResultNext.x, kResultNext.y);
    ASSERT_TRUE(g.RunUntilStep(GameStep::Lobby, 2));
    EXPECT_EQ(nlohmann::json(Sent(g)).dump(1), nlohmann::json(ExpectedLines("cleared.jsonl")).dump(1));
}

TEST_F(EventCatalogue, AFailedStageRetriedOnlyWhenTheVideoPaid) {
    using Show = engine::ScriptedAdService::ShowOutcome;
    const struct {
        const char* expected;
        Show video;
    } cases[] = {{"failed-retried.jsonl", Show::Watch},
                 {"failed-video-closed.jsonl", Show::CloseEarly}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        GameRun g({.ads = [&](engine::ScriptedAdService& ads) {
            PayAtOnce(ads);
            ads.rewarded.otherShows = c.video;
        }});
        PlayAndThrow(g, kOntoTheGrass);
        g.TapNow(kResultRetry.x, kResultRetry.y);
        g.RunFor(2);
        EXPECT_EQ(nlohmann::json(Sent(g)).dump(1), nlohmann::json(ExpectedLines(c.expected)).dump(1));
    }
}

TEST(EventFlush, PauseAndQuitWriteTheBufferedEvents) {
    const struct {
        const char* when;
        std::function<void()> notify;
    } cases[] = {{"pause", [] { engine::Application::NotifyPause(true); }},
                 {"quit", [] { engine::Application::NotifyQuitting(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        engine::test::TestDir dir;
        engine::Paths::SetDataDir(dir.path());
        {
            engine::Runtime runtime;
            AppEventsInit* events = AppEventsInit::instance();
            events->Load([] {});
            for (int frame = 0; frame < 15; ++frame) runtime.Tick(1 / 60.0f);  // its start-up
            ASSERT_TRUE(events->isInitialized());
            events->LogEvent("StageRecord2", std::nullopt, {{"StageNo", "4"}});
            ASSERT_TRUE(engine::ReadEventFolder(engine::EventLog::Folder()).empty());
            c.notify();
            const auto written = engine::ReadEventFolder(engine::EventLog::Folder());
            ASSERT_FALSE(written.empty());
            EXPECT_EQ(written.back().record["event"], "StageRecord2");
            EXPECT_EQ(engine::EventLog::BufferedLines(), 0u);
        }
        engine::Paths::SetDataDir({});
    }
}

}  // namespace
