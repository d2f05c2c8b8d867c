// The progress widgets in the real game, headless: the act progress of a stage (its five markers
// and the two pictures, stage numbers past the table wrapping), the stage progress's markers
// through a stage of two bars, and a row the table names that does not exist.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "game/data/tables/DataManager.h"
#include "game/ui/UI_ActProgress.h"
#include "game/ui/UI_StageProgress.h"
#include "tests/base/LogCapture.h"
#include "tests/game_stage/GameRun.h"

namespace {

using namespace engine;
using game_test::GameRun;
using game_test::GameRunOptions;

ProgressType StateOf(const engine::Ref<GameObject>& disable, const engine::Ref<GameObject>& current,
                     const engine::Ref<GameObject>& passing) {
    EXPECT_EQ(int(disable->activeSelf()) + int(current->activeSelf()) + int(passing->activeSelf()),
              1)
        << "one look at a time";
    return current->activeSelf() ? ProgressType::Current
           : passing->activeSelf() ? ProgressType::Pass
                                   : ProgressType::Disable;
}

class Progress : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }
    void Start(int stage) {
        run_ = std::make_unique<GameRun>(GameRunOptions{.stage = stage});
        ASSERT_TRUE(run_->RunUntilStep(GameStep::Lobby, 5));
    }
    std::unique_ptr<GameRun> run_;
};

TEST_F(Progress, TheActShowsTheStagesPlaceAndThePicturesOfItAndFiveFurtherOn) {
    struct Case {
        int stage;
        int current;               // the act marker of the stage
        int picture, nextPicture;  // table stages whose pictures show
    };
    // Five stages on past the table's end shows the first stage's picture; a stage number past
    // the table plays the table round again.
    const int n = GameRun::TableStages();
    ASSERT_GE(n, 10);
    const std::vector<Case> cases = {
        {1, 0, 1, 6}, {7, 1, 7, 12}, {n - 3, (n - 4) % 5, n - 3, 1}, {n, (n - 1) % 5, n, 1},
        {n + 1, 0, 1, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        Start(c.stage);
        UI_ActProgress& act = UIManager::instance()->ActProgress();
        EXPECT_TRUE(act.gameObject()->activeInHierarchy()) << "shown in the lobby";
        ASSERT_EQ(act.items.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            const Item_ActProgress& m = *act.items[size_t(i)];
            const ProgressType want = i < c.current    ? ProgressType::Pass
                                      : i == c.current ? ProgressType::Current
                                                       : ProgressType::Disable;
            EXPECT_EQ(StateOf(m.disable, m.current, m.passing), want) << "marker " << i;
        }
        const DataManager& data = *DataManager::instance();
        auto picture = [&](int tableNo) {
            return Resources::Load<ui::Sprite>(UI_ActProgress::IMAGE_PATH +
                                               data.GetStageInfo(tableNo).imageName);
        };
        EXPECT_EQ(act.currentImage->sprite.get(), picture(c.picture));
        EXPECT_EQ(act.nextImage->sprite.get(), picture(c.nextPicture));
    }
}

TEST_F(Progress, TheStageRowFollowsTheBarsAndTheGoal) {
    Start(3);  // two bars
    UI_StageProgress& row = UIManager::instance()->StageProgress();
    EXPECT_FALSE(row.gameObject()->activeInHierarchy()) << "hidden in the lobby";
    ASSERT_EQ(row.progressDictionary.size(), 3u);
    auto states = [&] {
        std::vector<ProgressType> out;
        for (int no : {0, 1, -1}) {
            const Item_Progress& m = *row.progressDictionary.at(no);
            out.push_back(StateOf(m.disable, m.current, m.passing));
        }
        return out;
    };
    using enum ProgressType;
    EXPECT_EQ(states(), (std::vector{Current, Disable, Disable}));
    row.Progress(1);
    EXPECT_EQ(states(), (std::vector{Pass, Current, Disable}));
    row.Progress(-2);  // a score-board bar: nothing changes
    EXPECT_EQ(states(), (std::vector{Pass, Current, Disable}));
    row.Progress(-1);
    EXPECT_EQ(states(), (std::vector{Pass, Pass, Pass}));
    row.Clear();
    EXPECT_EQ(states(), (std::vector{Current, Disable, Disable}));
}

TEST_F(Progress, ARowThatDoesNotExistIsLoggedAndLeavesNoMarkers) {
    Start(1);
    UI_StageProgress& row = UIManager::instance()->StageProgress();
    test::LogCapture log(LogLevel::Warning);
    row.InstantiateProgress("Progress_99");
    EXPECT_NE(log.AllText().find("Prefabs/UI/Item/StageProgress/Progress_99"), std::string::npos);
    EXPECT_TRUE(row.progressDictionary.empty());
    row.Clear();
    row.Progress(0);
    row.StageClear();
}

}  // namespace
