// The score board on the first bonus stage (stage 5), played headless as a player plays it: the
// throw onto the target mat, the character thrown up the board, and one tap at a chosen moment.
// The step whose bar the character meets first gives its multiplier to the result screen; no
// catch gives 1. A reset or a reload while the board runs leaves nothing of it behind. The
// toilet of stage 3, a Random goal, plays the same board.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Text.h"
#include "game/character/CharacterController.h"
#include "game/character/HorizontalBar.h"
#include "game/character/RagdollController.h"
#include "game/data/tables/DataManager.h"
#include "game/goal/CoinBoom.h"
#include "game/goal/Goal.h"
#include "game/goal/ScoreBoadStep.h"
#include "game/goal/ScoreBoardEffect.h"
#include "game/stage/Stage.h"
#include "game/ui/UI_Result.h"
#include "tests/base/LogCapture.h"
#include "tests/game_stage/GameRun.h"

namespace {

using namespace game_test;

/// The stage solver's throw from stage 5's bar onto the target mat, with the seed it was found
/// with (the seed also draws the board's reward row).
constexpr uint32_t kSeed = 3871405936u;
std::vector<Touch> IntoTheMat() {
    return Script({Tap(2.0, 270, 200), Drag(4.0, {270, 300}, {312, 300})});
}
/// Where the player taps: the middle of the screen, clear of every control.
constexpr float kTapX = 270, kTapY = 480;

class ScoreBoard : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }

    /// Stage 5 from the start until the board takes over after the landing on the mat.
    static ScoreBoardEffect* PlayToTheBoard(GameRun& g) {
        if (!g.loaded || !g.RunUntilStep(GameStep::ScoreBoard, 15)) return nullptr;
        for (const auto& goal : g.stage()->goalObjectList) {
            const Goal* target = goal ? goal->Goal() : nullptr;
            if (target && target->effectObject.size() > 2 && target->effectObject[2])
                return target->effectObject[2]->GetComponent<ScoreBoardEffect>();
        }
        return nullptr;
    }
    /// Height of the character's lowest body part (its centre), world units.
    static float Lowest(const CharacterController& character) {
        float low = 1e9f;
        for (const auto& body : character.RagdollController()->ragdollRigidbodys)
            if (body) low = std::min(low, body->transform()->position().y);
        return low;
    }
    static float BarHeight(const ScoreBoardEffect& board, int step) {
        return board.scoreBoadSteps[step]->HorizontalBar()->transform()->position().y;
    }
    static int ResultMultiplier(GameRun& g) {
        const int32_t* m = UIParam<int32_t>(g.ui()->stepParameters(), 1);
        return m ? *m : -1;
    }
};

TEST_F(ScoreBoard, SetsEveryStepUpFromARewardRowWithItsBarHidden) {
    GameRun g({.stage = 5, .seed = kSeed, .touches = IntoTheMat()});
    ScoreBoardEffect* board = PlayToTheBoard(g);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->scoreBoadSteps.size(), 8u);
    std::vector<int> multiples;
    for (const auto& step : board->scoreBoadSteps) {
        ASSERT_TRUE(step);
        multiples.push_back(step->Multiple);
        EXPECT_EQ(step->textMesh->text, fmt::format("x {}", step->Multiple));
        EXPECT_EQ(step->cube->sharedMaterial(), step->materials.at(step->Multiple).get());
        EXPECT_EQ(step->HorizontalBar()->BarNumber(), -2);
        EXPECT_FALSE(step->HorizontalBar()->gameObject()->activeSelf()) << "shown before the tap";
    }
    // The steps, lowest first, carry one row of the reward table in its order.
    const auto& rows = DataManager::instance()->tables().stageClearRewardDictionary;
    bool isARow = false;
    for (int i = 0; i < rows.Count(); ++i) isARow |= rows.At(size_t(i)).second.rewards == multiples;
    EXPECT_TRUE(isARow) << fmt::format("{}", fmt::join(multiples, " "));
    // Shown at world scale 1.5, and the step bars back at the character's own scale.
    EXPECT_NEAR(board->transform()->lossyScale().y, ScoreBoardEffect::BOARD_SCALE, 1e-4);
    EXPECT_NEAR(board->scoreBoadSteps[0]->HorizontalBar()->transform()->lossyScale().y, 1, 1e-3);
}

/// When the player taps, and what that must give.
struct TapCase {
    const char* name;
    /// The step expected to catch the character: the tap comes once its lowest body part has
    /// passed the bar below that step (at once for step 0). -1: no tap; -2: a tap only after the
    /// character has fallen back.
    int step;
    friend void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }
};

class ScoreBoardTap : public ScoreBoard, public testing::WithParamInterface<TapCase> {};

TEST_P(ScoreBoardTap, TheFirstBarMetGivesItsStepsMultiplierToTheResult) {
    const TapCase& c = GetParam();
    GameRun g({.stage = 5, .seed = kSeed, .touches = IntoTheMat()});
    ScoreBoardEffect* board = PlayToTheBoard(g);
    ASSERT_NE(board, nullptr);
    engine::Ref<CharacterController> thrown(g.stage()->CurrentCharacter());
    ASSERT_TRUE(thrown);
    if (c.step > 0) {
        const float below = BarHeight(*board, c.step - 1);
        ASSERT_TRUE(g.RunUntil([&] { return thrown && Lowest(*thrown) > below + 1.0f; }, 10));
    }
    if (c.step >= 0) g.TapNow(kTapX, kTapY);
    ASSERT_TRUE(g.RunUntil([&] { return !board->enabled(); }, 15)) << "the board never ended";
    const float ended = engine::Time::time();
    if (c.step == -2) g.TapNow(kTapX, kTapY);

    const int expected = c.step >= 0 ? board->scoreBoadSteps[c.step]->Multiple : 1;
    EXPECT_EQ(board->ResultMultiple(), expected);
    // The coin burst, at the catching bar or at the board, sized for the multiplier.
    engine::Transform* burstAt =
        c.step >= 0 ? board->scoreBoadSteps[c.step]->HorizontalBar()->HorizontalBarCenter()
                    : board->transform();
    const CoinBoom* burst = burstAt->GetComponentInChildren<CoinBoom>();
    ASSERT_NE(burst, nullptr) << "no coin burst";
    EXPECT_EQ(burst->maxNo,
              std::min(expected * burst->multiple, static_cast<int>(burst->coins.size())));
    if (c.step >= 0) {
        const ScoreBoadStep* step = board->scoreBoadSteps[c.step].get();
        EXPECT_EQ(board->CaughtStep(), step);
        EXPECT_TRUE(step->HorizontalBar()->OnCharacter());
        EXPECT_EQ(g.stage()->CurrentHorizontalBar(), step->HorizontalBar());
    } else {
        EXPECT_EQ(board->CaughtStep(), nullptr);
        for (const auto& step : board->scoreBoadSteps)
            EXPECT_FALSE(step->HorizontalBar()->gameObject()->activeSelf())
                << "a bar came out without a tap in time";
    }
    // The result screen of a clear with that multiplier, 1.5 s after the board ended.
    ASSERT_TRUE(g.RunUntilStep(GameStep::Result, 3));
    EXPECT_NEAR(engine::Time::time() - ended, ScoreBoardEffect::RESULT_DELAY, 0.05f);
    ASSERT_NE(UIParam<bool>(g.ui()->stepParameters(), 0), nullptr);
    EXPECT_TRUE(*UIParam<bool>(g.ui()->stepParameters(), 0));
    EXPECT_EQ(ResultMultiplier(g), expected);
}

INSTANTIATE_TEST_SUITE_P(Taps, ScoreBoardTap,
                         testing::Values(TapCase{"BeforeTheThrow", 0}, TapCase{"PastStep0", 1},
                                         TapCase{"PastStep1", 2}, TapCase{"PastStep2", 3},
                                         TapCase{"PastStep3", 4}, TapCase{"PastStep4", 5},
                                         TapCase{"PastStep5", 6}, TapCase{"PastStep6", 7},
                                         TapCase{"Never", -1}, TapCase{"AfterTheFall", -2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreBoard, TheResultScreenShowsTheStagesCoinsTimesTheCaughtStepsMultiplier) {
    GameRun g({.stage = 5, .seed = kSeed, .touches = IntoTheMat()});
    ScoreBoardEffect* board = PlayToTheBoard(g);
    ASSERT_NE(board, nullptr);
    const int coins = g.game()->CurrentGetCoin();
    EXPECT_EQ(coins, 30) << "the throw picks up the stage's three coins on its way to the mat";
    g.TapNow(kTapX, kTapY);
    ASSERT_TRUE(g.RunUntilStep(GameStep::Result, 10));
    const int m = board->scoreBoadSteps[0]->Multiple;
    ASSERT_GT(m, 1);
    const auto* result =
        g.ui()->uiSteps[static_cast<int>(GameStep::Result)]->GetComponent<UI_Result>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getCoin, coins * m);
    EXPECT_EQ(result->scoreBoardGold->text, std::to_string(coins * m));
}

TEST_F(ScoreBoard, TheToiletOnAThirdStageDrawsTheBoardAndReachesTheResult) {
    // The stage solver's two throws on stage 3: to the second bar, then into the toilet, whose
    // Random effect is the score board on every stage whose number leaves 3 (or 0) by 5.
    GameRun g({.stage = 3,
               .seed = 3442406420u,
               .touches = Script({Tap(2.0, 270, 200), Drag(4.0, {270, 300}, {340, 348}),
                                  Drag(7.6166672706604, {270, 300}, {312, 300})})});
    ScoreBoardEffect* board = PlayToTheBoard(g);
    ASSERT_NE(board, nullptr) << "the toilet played no board";
    g.TapNow(kTapX, kTapY);
    ASSERT_TRUE(g.RunUntilStep(GameStep::Result, 15));
    EXPECT_EQ(ResultMultiplier(g), board->scoreBoadSteps[0]->Multiple);
}

TEST_F(ScoreBoard, ACharacterGoneWithoutACatchEndsTheBoardWithOne) {
    GameRun g({.stage = 5, .seed = kSeed, .touches = IntoTheMat()});
    ScoreBoardEffect* board = PlayToTheBoard(g);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(g.RunUntil([&] { return board->ready; }, 5));
    g.RunFor(0.3f);
    engine::Destroy(g.stage()->CurrentCharacter()->gameObject());
    ASSERT_TRUE(g.RunUntil([&] { return !board->enabled(); }, 1));
    EXPECT_EQ(board->ResultMultiple(), 1);
    EXPECT_EQ(board->CaughtStep(), nullptr);
    ASSERT_TRUE(g.RunUntilStep(GameStep::Result, 2));
    EXPECT_EQ(ResultMultiplier(g), 1);
}

TEST_F(ScoreBoard, ANewAttemptDuringTheThrowEndsTheBoardWithoutAResult) {
    GameRun g({.stage = 5, .seed = kSeed, .touches = IntoTheMat()});
    ScoreBoardEffect* board = PlayToTheBoard(g);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(g.RunUntil([&] { return board->ready; }, 5));
    g.RunFor(0.5f);
    g.ui()->SetUIStep(GameStep::Lobby, {g.game()->currentStageData.name});
    g.stage()->Clear(false);
    EXPECT_FALSE(board->gameObject()->activeInHierarchy());
    g.RunFor(4);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Lobby) << "the last attempt's result came";
    EXPECT_EQ(board->ResultMultiple(), 0);
    for (const auto& step : board->scoreBoadSteps)
        EXPECT_FALSE(step->HorizontalBar()->gameObject()->activeSelf());
    ASSERT_NE(g.stage()->CurrentCharacter(), nullptr);
    EXPECT_EQ(g.stage()->CurrentHorizontalNumber(), 0) << "the new attempt starts on the first bar";
}

TEST_F(ScoreBoard, TheNextStageWhileTheResultWaitsNeverShowsIt) {
    GameRun g({.stage = 5, .seed = kSeed, .touches = IntoTheMat()});
    engine::Ref<ScoreBoardEffect> board(PlayToTheBoard(g));
    ASSERT_TRUE(board);
    g.TapNow(kTapX, kTapY);
    ASSERT_TRUE(g.RunUntil([&] { return board && !board->enabled(); }, 10));
    EXPECT_GT(board->ResultMultiple(), 1);
    g.game()->NextStage();
    g.RunFor(3);
    EXPECT_FALSE(board) << "the old stage's board outlived it";
    EXPECT_EQ(g.game()->currentStageNo, 6);
    EXPECT_EQ(g.ui()->currentStep(), GameStep::Lobby);
}

// ---- One step on its own ---------------------------------------------------------------------

using engine::GameObject;
using engine::Vector3;

/// A step as the kit has it, built in code: a plate, a label, materials for the multipliers 0
/// to 5, and a bar that slides 2.4 units along z.
class OneStep : public testing::Test {
protected:
    OneStep() {
        root_ = GameObject::Create("Step");
        root_->SetActive(false);
        step_ = root_->AddComponent<ScoreBoadStep>();
        GameObject* plate = GameObject::Create("Plate");
        plate->transform()->SetParent(root_->transform());
        step_->cube = plate->AddComponent<engine::MeshRenderer>();
        step_->cube->SetSharedMaterial(&plain_);
        GameObject* label = GameObject::Create("Label");
        label->transform()->SetParent(root_->transform());
        step_->textMesh = label->AddComponent<engine::TextLabel>();
        for (auto& material : materials_) step_->materials.emplace_back(&material);
        step_->barStartPosition = {0, 0, -2.4f};
        step_->barEndPosition = {0, 0, 0};
        root_->SetActive(true);
    }
    /// Gives the step a bar, hidden at its start as the template has it.
    HorizontalBar* AddBar() {
        GameObject* bar = GameObject::Create("Bar");
        bar->transform()->SetParent(root_->transform());
        bar->transform()->SetLocalPosition(step_->barStartPosition);
        bar->SetActive(false);
        step_->horizontalBar = bar->AddComponent<HorizontalBar>();
        return step_->horizontalBar.get();
    }

    engine::Runtime runtime_;
    engine::Material plain_, materials_[6];
    GameObject* root_ = nullptr;
    ScoreBoadStep* step_ = nullptr;
};

TEST_F(OneStep, ShowsItsMultiplierInTheLabelAndTheMaterialAtItsIndex) {
    for (int m : {1, 3, 5}) {
        step_->Initialize(m);
        EXPECT_EQ(step_->Multiple, m);
        EXPECT_EQ(step_->textMesh->text, fmt::format("x {}", m));
        EXPECT_EQ(step_->cube->sharedMaterial(), &materials_[m]);
        EXPECT_FALSE(step_->enabled()) << "waits for the tap";
    }
}

TEST_F(OneStep, AMultiplierWithoutAMaterialIsLoggedAndKeepsThePlate) {
    step_->Initialize(2);
    engine::test::LogCapture logs(engine::LogLevel::Warning);
    step_->Initialize(8);
    EXPECT_EQ(step_->textMesh->text, "x 8");
    EXPECT_EQ(step_->cube->sharedMaterial(), &materials_[2]);
    const auto entries = logs.Entries();
    ASSERT_EQ(entries.size(), 1u) << logs.AllText();
    EXPECT_NE(
        entries[0].text.find("Step: ScoreBoadStep.materials: no material for the multiplier 8"),
        std::string::npos)
        << entries[0].text;
}

TEST_F(OneStep, BarOpenShowsTheBarAndSlidesItOutInAFifthOfASecond) {
    HorizontalBar* bar = AddBar();
    step_->SetEnabled(false);
    step_->BarOpen();
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    const struct {
        int steps;  // physics steps of 0.02 s since the tap
        float z;    // the bar's local z
        bool sliding;
    } marks[] = {
        {1, -2.16f, true}, {5, -1.2f, true}, {9, -0.24f, true}, {10, 0, false}, {20, 0, false}};
    int done = 0;
    for (const auto& mark : marks) {
        for (; done < mark.steps; ++done) runtime_.Tick(engine::Time::fixedDeltaTime());
        EXPECT_NEAR(bar->transform()->localPosition().z, mark.z, 1e-4) << mark.steps << " steps";
        EXPECT_EQ(step_->enabled(), mark.sliding) << mark.steps << " steps";
    }
}

}  // namespace
