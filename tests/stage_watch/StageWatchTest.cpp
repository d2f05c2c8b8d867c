// --watch, headless: the game plays a copy of the assets, and the test edits the copy's files
// while it runs. An edited stage prefab (or a kit prefab nested in it) is read again and the stage
// loaded anew with the player aiming from the bar they were on; an edited table reloads the stage in the lobby with the
// table's new row; a half-saved file leaves the stage as it was, named in the log, until it loads.

#include <gtest/gtest.h>

#include <fstream>

#include "app/StageWatch.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/core/Transform.h"
#include "game/goal/Goal.h"
#include "game/goal/GoalObject.h"
#include "tests/base/LogCapture.h"
#include "tests/base/TestDir.h"
#include "tests/game_stage/GameRun.h"

namespace {

namespace fs = std::filesystem;
using namespace game_test;
using engine::Vector2;

constexpr Vector2 kPlay{270, 480};
/// The throw from bar 0 whose highest point is bar 1 (see the stage file).
constexpr Vector2 kAimFrom{150, 400};
constexpr Vector2 kToBarOne{232, 437};
/// The test stage stands in for table stage 3.
constexpr int kStageNo = 3;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Writes `text` to `file` and moves its time on, as a save a while after the last one does.
void Save(const fs::path& file, const std::string& text) {
    const auto before = fs::last_write_time(file);
    std::ofstream(file, std::ios::trunc) << text;
    fs::last_write_time(file, before + std::chrono::seconds(2));
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class StageWatchTest : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }

    StageWatchTest() {
        // The game reads a copy of the assets; the two-bar test stage stands in for stage 3.
        fs::copy(fs::path(RAGSWING_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
        fs::copy_file(fs::path(RAGSWING_SOURCE_DIR) / "tests/game_stage/data/Stage_TwoBars.prefab.json",
                      stageFile, fs::copy_options::overwrite_existing);
        engine::Paths::SetAssetsDir(assets);
        engine::Resources::SetRoot((assets / "Resources").string());
        g = std::make_unique<GameRun>(GameRunOptions{.stage = kStageNo});
        watch = g->runtime.EmplaceSystem<ragswing::StageWatch>();
    }
    ~StageWatchTest() override {
        g.reset();
        const fs::path source = fs::path(RAGSWING_SOURCE_DIR) / "assets";
        engine::Paths::SetAssetsDir(source);
        engine::Resources::SetRoot((source / "Resources").string());
    }

    void ToTheLobby() {
        ASSERT_TRUE(g->RunUntilStep(GameStep::Lobby, 5));
        ASSERT_NE(g->stage(), nullptr);
        g->RunFor(1);  // the watch has seen the stage's files
    }
    float GoalX() const {
        const Stage* stage = g->stage();
        if (!stage || stage->goalObjectList.empty() || !stage->goalObjectList.front()) return 0;
        return stage->goalObjectList.front()->transform()->position().x;
    }
    uint64_t StageId() const { return g->stage() ? g->stage()->gameObject()->GetInstanceID() : 0; }

    engine::test::TestDir dir;
    fs::path assets = dir / "assets";
    fs::path stageFile = assets / "Resources/Prefabs/Stage/01/Stage_03.prefab.json";
    fs::path tableFile = assets / "StreamingAssets/Table/Table_Stage.csv";
    std::unique_ptr<GameRun> g;
    ragswing::StageWatch* watch = nullptr;
};

TEST_F(StageWatchTest, AnEditedStageLoadsAnewWithThePlayerAimingFromTheSameBar) {
    ToTheLobby();
    g->TapNow(kPlay.x, kPlay.y);
    ASSERT_TRUE(g->RunUntilStep(GameStep::FlyReady, 2));
    g->DragNow(kAimFrom, kToBarOne);
    ASSERT_TRUE(g->RunUntil([&] { return g->stage()->CurrentHorizontalNumber() == 1; }, 5));
    ASSERT_TRUE(g->RunUntilStep(GameStep::FlyReady, 3));
    EXPECT_NEAR(GoalX(), 17, 0.01);
    const uint64_t before = StageId();

    Save(stageFile, Replace(ReadText(stageFile), "[17, 0, 0]", "[15, 0, 0]"));
    ASSERT_TRUE(g->RunUntil([&] { return watch->reloads() == 1; }, 1)) << "not reloaded";
    EXPECT_NE(StageId(), before) << "a new stage object";
    EXPECT_NEAR(GoalX(), 15, 0.01) << "the edit is in the new stage";
    EXPECT_EQ(g->stage()->CurrentHorizontalNumber(), 1) << "on the bar the player was on";
    ASSERT_TRUE(g->RunUntilStep(GameStep::FlyReady, 1)) << "aiming from it";
    ASSERT_NE(g->stage()->CurrentCharacter(), nullptr);
    EXPECT_TRUE(g->stage()->CurrentCharacter()->FullSpeed) << "swinging";
    g->RunFor(2);
    EXPECT_EQ(watch->reloads(), 1) << "one save, one reload";
}

TEST_F(StageWatchTest, AnEditedKitPrefabNestedInTheStageLoadsItAnew) {
    ToTheLobby();
    const auto goalWidth = [&] {
        const GoalObject* goal = g->stage()->goalObjectList.front().get();
        return goal->Goal()->gameObject()->GetComponent<engine::Collider>()->bounds().size().x;
    };
    EXPECT_NEAR(goalWidth(), 2.4, 0.01);
    const fs::path toilet = assets / "Resources/Prefabs/Goal/Goal_Toilet.prefab.json";
    Save(toilet, Replace(ReadText(toilet), "\"size\": [2.4, 1.0, 2.1]", "\"size\": [3.0, 1.0, 2.1]"));
    ASSERT_TRUE(g->RunUntil([&] { return watch->reloads() == 1; }, 1)) << "not reloaded";
    EXPECT_NEAR(goalWidth(), 3.0, 0.01) << "the stage took the toilet as it is now";
    EXPECT_EQ(g->ui()->currentStep(), GameStep::Lobby);
}

TEST_F(StageWatchTest, AnEditedTableLoadsTheStageAnewInTheLobbyWithItsNewRow) {
    ToTheLobby();
    const std::string oldName = g->game()->currentStageData.name;
    Save(tableFile, Replace(ReadText(tableFile), "3,01,Stage_03," + oldName + ",",
                            "3,01,Stage_03,Watched,"));
    ASSERT_TRUE(g->RunUntil([&] { return watch->reloads() == 1; }, 1)) << "not reloaded";
    EXPECT_EQ(g->game()->currentStageData.name, "Watched");
    EXPECT_EQ(g->ui()->currentStep(), GameStep::Lobby);
    EXPECT_EQ(g->stage()->CurrentHorizontalNumber(), 0);
}

TEST_F(StageWatchTest, AHalfSavedStageLeavesTheStageAsItWasUntilItLoads) {
    ToTheLobby();
    const uint64_t before = StageId();
    const std::string good = ReadText(stageFile);
    {
        engine::test::LogCapture log;
        Save(stageFile, good.substr(0, good.size() / 2));
        g->RunFor(1.5f);
        EXPECT_EQ(watch->reloads(), 0);
        EXPECT_EQ(StageId(), before) << "the stage is played on";
        int named = 0;
        for (const auto& e : log.Entries())
            named += e.level == engine::LogLevel::Error &&
                     e.text.find("Stage_03.prefab.json") != std::string::npos;
        EXPECT_EQ(named, 1) << "the broken file is named once, not at every look";
    }
    Save(stageFile, Replace(good, "[17, 0, 0]", "[16, 0, 0]"));
    ASSERT_TRUE(g->RunUntil([&] { return watch->reloads() == 1; }, 1));
    EXPECT_NEAR(GoalX(), 16, 0.01);
}

}  // namespace
