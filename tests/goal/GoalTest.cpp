// The goal through its own interface and a stand-in for the stage above it: body parts entering
// and leaving the trigger volume, the end of the flight a second after the first arrival (at
// once for a path ride), the count the stage reads at that moment, the clear that forgets the
// last character, parts destroyed while inside, the registration with the stage, and the choice
// and hand-off of the goal effect with the result screen's timing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/goal/Goal.h"
#include "game/goal/GoalObject.h"
#include "tests/base/LogCapture.h"
#include "tests/goal/StageDouble.h"

using namespace engine;
using goal_test::StageDouble;

namespace {

constexpr float kFrame = 0.02f;  // one fixed step per frame
const Vector3 kOutside{0, 10, 0};

/// A stage with one goal: a 2 x 2 x 2 trigger volume at the origin with five effect objects
/// (built switched on, as a careless template might leave them), and body parts as the ragdoll's:
/// kinematic bodies tagged "Player", moved by game code.
class GoalTest : public testing::Test {
protected:
    GoalTest() {
        PhysicsSystem::Install(runtime_);
        stageObject_ = GameObject::Create("Stage");
        stage_ = stageObject_->AddComponent<StageDouble>();
        goalObject_ = GameObject::Create("Goal");
        goalObject_->transform()->SetParent(stageObject_->transform());
        goalObject_->SetActive(false);  // woken once its fields are set, as the loader does
        goalObject_->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        goalObject_->GetComponent<BoxCollider>()->SetIsTrigger(true);
        goal_ = goalObject_->AddComponent<Goal>();
        for (const char* name : {"Bidet", "Dance", "ScoreBoard", "MoveLine", "CameraMove"})
            goal_->effectObject.emplace_back(GameObject::Create(name));
        goalObject_->AddComponent<GoalObject>()->goal = goal_;
        goalObject_->SetActive(true);
    }

    GameObject* Part(const char* name, Vector3 position = kOutside, const char* tag = "Player") {
        GameObject* go = GameObject::Create(name);
        go->SetTag(tag);
        go->transform()->SetPosition(position);
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        go->AddComponent<SphereCollider>()->SetRadius(0.2f);
        return go;
    }
    void Run(float seconds) {
        const float end = Time::time() + seconds - kFrame / 2;
        while (Time::time() < end) runtime_.Tick(kFrame);
    }
    /// Runs frames until the goal holds a body part; the game time of the step that reported it.
    float RunUntilInGoal() {
        for (int i = 0; i < 50 && goal_->GoalPartCount() == 0; ++i) runtime_.Tick(kFrame);
        EXPECT_GT(goal_->GoalPartCount(), 0);
        return Time::time();
    }
    GameObject* Effect(GoalEffectType type) {
        return goal_->effectObject[static_cast<int>(type) - 1].get();
    }
    int EffectsOn() {
        int on = 0;
        for (const auto& effect : goal_->effectObject) on += effect->activeSelf();
        return on;
    }

    Runtime runtime_;
    GameObject* stageObject_ = nullptr;
    StageDouble* stage_ = nullptr;
    GameObject* goalObject_ = nullptr;
    Goal* goal_ = nullptr;
};

// ---- Creation -----------------------------------------------------------------------------------

TEST_F(GoalTest, RegistersWithItsStageOnceAndSwitchesItsEffectsOff) {
    ASSERT_EQ(stage_->goalObjects.size(), 1u);
    EXPECT_EQ(stage_->goalObjects[0], goalObject_->GetComponent<GoalObject>());
    EXPECT_EQ(EffectsOn(), 0);
    EXPECT_EQ(goal_->GoalPartCount(), 0);

    // An object with its own owner registers there, the nearest one.
    GameObject* inner = GameObject::Create("Inner");
    inner->transform()->SetParent(stageObject_->transform());
    inner->SetActive(false);
    auto* innerStage = inner->AddComponent<StageDouble>();
    inner->AddComponent<GoalObject>()->goal = goal_;
    inner->SetActive(true);
    EXPECT_EQ(innerStage->goalObjects.size(), 1u);
    EXPECT_EQ(stage_->goalObjects.size(), 1u);
}

TEST_F(GoalTest, AGoalObjectWithoutAGoalSaysSoAndNeverCounts) {
    test::LogCapture log;
    GameObject* go = GameObject::Create("LostGoal");
    go->transform()->SetParent(stageObject_->transform());
    auto* lost = go->AddComponent<GoalObject>();
    EXPECT_TRUE(log.Has(LogLevel::Error, {"LostGoal", "GoalObject.goal"}));
    EXPECT_EQ(lost->GoalPartCount(), 0);
    EXPECT_EQ(lost->GoalEffectType(), GoalEffectType::None);
    lost->StageComplete();  // nothing to play, nothing breaks
    lost->Clear();
}

// ---- The end of the flight ----------------------------------------------------------------------

struct Move {
    float at;  ///< game seconds from the start of the case
    int part;  ///< 0 or 1
    bool inside;
};

struct FlightCase {
    const char* name;
    GoalEffectType type;
    std::vector<Move> moves;
    float endsAfterFirstEntry;   ///< seconds; negative: the flight is never ended by the goal
    int partsAtTheEnd;           ///< the count the stage reads when it ends the flight
    const char* tag = "Player";  ///< the first part's tag
};

class GoalFlight : public GoalTest, public testing::WithParamInterface<FlightCase> {};

TEST_P(GoalFlight, EndsOnceAtItsTimeWithTheCountOfThatMoment) {
    const FlightCase& c = GetParam();
    goal_->goalEffectType = c.type;
    GameObject* parts[] = {Part("LeftForeArm", kOutside, c.tag), Part("Head")};
    const Vector3 inside[] = {{-0.3f, 0, 0}, {0.3f, 0, 0}};
    // When the goal first holds a part: the game time of the step that reported the entry.
    float firstEntry = -1;
    const float start = Time::time();
    size_t next = 0;
    while (Time::time() - start < 3.0f) {
        for (; next < c.moves.size() && c.moves[next].at <= Time::time() - start + 1e-4f; ++next) {
            const Move& m = c.moves[next];
            parts[m.part]->transform()->SetPosition(m.inside ? inside[m.part] : kOutside);
        }
        runtime_.Tick(kFrame);
        if (firstEntry < 0 && goal_->GoalPartCount() > 0) firstEntry = Time::time();
    }
    if (c.endsAfterFirstEntry < 0) {
        EXPECT_TRUE(stage_->gameOvers.empty());
        return;
    }
    ASSERT_GE(firstEntry, 0) << "a body part reached the goal";
    ASSERT_EQ(stage_->gameOvers.size(), 1u) << "the end of the flight is asked for once";
    EXPECT_NEAR(stage_->gameOvers[0].time - firstEntry, c.endsAfterFirstEntry, 1e-3f);
    EXPECT_EQ(stage_->gameOvers[0].goalParts, c.partsAtTheEnd);
    EXPECT_EQ(stage_->calls, (std::vector<std::string>{"progress -1", "gameOver"}))
        << "the progress bar reaches the goal just before the flight ends";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoalFlight,
    testing::Values(
        FlightCase{"OnePartStays", GoalEffectType::Bidet, {{0.1f, 0, true}}, 1.0f, 1},
        FlightCase{"TwoPartsOneRequest",
                   GoalEffectType::Random,
                   {{0.1f, 0, true}, {0.5f, 1, true}},
                   1.0f,
                   2},
        // It touched the goal and bounced out: the flight still ends, as a failure.
        FlightCase{"PartLeavesBeforeTheSecond",
                   GoalEffectType::ScoreBoard,
                   {{0.1f, 0, true}, {0.5f, 0, false}},
                   1.0f,
                   0},
        FlightCase{"PartLeavesAndComesBackWhileAnotherStays",
                   GoalEffectType::Dance,
                   {{0.1f, 0, true}, {0.2f, 1, true}, {0.4f, 0, false}, {0.6f, 0, true}},
                   1.0f,
                   2},
        // The goal is empty for a moment; the first request still stands, and is the only one.
        FlightCase{"AllLeaveAndOneComesBack",
                   GoalEffectType::CameraMove,
                   {{0.1f, 0, true}, {0.3f, 0, false}, {0.6f, 1, true}},
                   1.0f,
                   1},
        FlightCase{"PathRideEndsAtOnce", GoalEffectType::MoveLine, {{0.1f, 0, true}}, 0.0f, 1},
        FlightCase{
            "SomethingNotABodyPart", GoalEffectType::Bidet, {{0.1f, 0, true}}, -1, 0, "Untagged"}),
    [](const auto& tp) { return std::string(tp.param.name); });

// ---- Clear and destroyed parts ------------------------------------------------------------------

TEST_F(GoalTest, ClearForgetsThePartsAndTheWaitingRequestSoTheNextFlightStartsAfresh) {
    GameObject* oldHand = Part("OldHand", {0, 0, 0});
    RunUntilInGoal();

    // The stage re-creates the character (a bar caught it, or a retry) while the request waits.
    goalObject_->GetComponent<GoalObject>()->Clear();
    EXPECT_EQ(goal_->GoalPartCount(), 0);
    EXPECT_TRUE(goal_->goalPartList.empty());
    Run(2.0f);
    EXPECT_TRUE(stage_->gameOvers.empty()) << "the last flight's request does not end this one";

    // The old part leaving later changes nothing; the new character's first part is the first.
    oldHand->transform()->SetPosition(kOutside);
    Run(0.1f);
    Part("NewHand", {0.5f, 0, 0});
    const float arrived = RunUntilInGoal();
    Run(1.1f);
    ASSERT_EQ(stage_->gameOvers.size(), 1u);
    EXPECT_NEAR(stage_->gameOvers[0].time - arrived, 1.0f, 1e-3f);
    EXPECT_EQ(stage_->gameOvers[0].goalParts, 1);
}

TEST_F(GoalTest, PartsDestroyedInsideNeverCount) {
    const struct {
        const char* name;
        std::function<void(GameObject* part, GameObject* character)> destroy;
    } cases[] = {
        {"part destroyed", [](GameObject* part, GameObject*) { Destroy(part); }},
        {"part destroyed at once", [](GameObject* part, GameObject*) { DestroyImmediate(part); }},
        {"character destroyed", [](GameObject*, GameObject* character) { Destroy(character); }},
        {"collider destroyed",
         [](GameObject* part, GameObject*) { Destroy(part->GetComponent<SphereCollider>()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        goal_->Clear();
        stage_->gameOvers.clear();
        GameObject* character = GameObject::Create("Character");
        GameObject* hip = Part("Hip", {0, 0, 0});
        hip->transform()->SetParent(character->transform());
        Run(0.1f);
        ASSERT_EQ(goal_->GoalPartCount(), 1);
        c.destroy(hip, character);
        EXPECT_EQ(goal_->GoalPartCount(), 0) << "already while it waits for the end of the frame";
        Run(1.0f);
        ASSERT_EQ(stage_->gameOvers.size(), 1u)
            << "the request of its arrival still ends the flight";
        EXPECT_EQ(stage_->gameOvers[0].goalParts, 0) << "but not as a goal";

        // The next part in is the first again.
        GameObject* next = Part("Next", {0, 0.3f, 0});
        Run(1.1f);
        ASSERT_EQ(stage_->gameOvers.size(), 2u);
        EXPECT_EQ(stage_->gameOvers[1].goalParts, 1);
        DestroyImmediate(next);
        Run(0.1f);
    }
}

// ---- The choice of the effect -------------------------------------------------------------------

TEST(GoalChoice, RandomGivesTheScoreBoardOnEveryFifthAndThirdStageElseTheCoinFlip) {
    const struct {
        GoalEffectType type;
        int stageNo;
        GoalEffectType expected;  ///< Random: the coin flip's Bidet or Dance
    } cases[] = {
        {GoalEffectType::None, 5, GoalEffectType::None},
        {GoalEffectType::Bidet, 3, GoalEffectType::Bidet},
        {GoalEffectType::Dance, 10, GoalEffectType::Dance},
        {GoalEffectType::ScoreBoard, 1, GoalEffectType::ScoreBoard},
        {GoalEffectType::MoveLine, 5, GoalEffectType::MoveLine},
        {GoalEffectType::CameraMove, 8, GoalEffectType::CameraMove},
        {GoalEffectType::Random, 3, GoalEffectType::ScoreBoard},
        {GoalEffectType::Random, 5, GoalEffectType::ScoreBoard},
        {GoalEffectType::Random, 8, GoalEffectType::ScoreBoard},
        {GoalEffectType::Random, 10, GoalEffectType::ScoreBoard},
        {GoalEffectType::Random, 13, GoalEffectType::ScoreBoard},
        {GoalEffectType::Random, 15, GoalEffectType::ScoreBoard},
        {GoalEffectType::Random, 1003, GoalEffectType::ScoreBoard},
        {GoalEffectType::Random, 1, GoalEffectType::Random},
        {GoalEffectType::Random, 2, GoalEffectType::Random},
        {GoalEffectType::Random, 4, GoalEffectType::Random},
        {GoalEffectType::Random, 6, GoalEffectType::Random},
        {GoalEffectType::Random, 7, GoalEffectType::Random},
        {GoalEffectType::Random, 9, GoalEffectType::Random},
        {GoalEffectType::Random, 11, GoalEffectType::Random},
        {GoalEffectType::Random, 14, GoalEffectType::Random},
    };
    for (uint32_t seed = 0; seed < 4; ++seed)
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << ", stage "
                                            << c.stageNo << ", seed " << seed);
            RandomStream random(seed), probe(seed);
            const GoalEffectType chosen = Goal::ChooseEffect(c.type, c.stageNo, random);
            if (c.expected != GoalEffectType::Random) {
                EXPECT_EQ(chosen, c.expected);
                EXPECT_EQ(random.GetState(), probe.GetState()) << "no draw";
                continue;
            }
            const int flip = probe.Range(0, 2);
            EXPECT_EQ(chosen, flip == 1 ? GoalEffectType::Bidet : GoalEffectType::Dance);
            EXPECT_EQ(random.GetState(), probe.GetState()) << "one draw";
        }
}

TEST(GoalChoice, BidetAndDanceAreEquallyLikely) {
    RandomStream random(7);
    int bidet = 0;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i)
        bidet += Goal::ChooseEffect(GoalEffectType::Random, 1 + 5 * (i % 7) + (i % 2), random) ==
                 GoalEffectType::Bidet;
    EXPECT_NEAR(bidet / static_cast<double>(kDraws), 0.5, 0.03);
}

// ---- Playing the effect -------------------------------------------------------------------------

struct PlayCase {
    const char* name;
    GoalEffectType type;
    int stageNo;
    GoalEffectType played;  ///< the effect handed off (Random: one of Bidet and Dance)
    float resultAfter;      ///< seconds; negative: the goal leaves the result screen to the board
};

class GoalPlay : public GoalTest, public testing::WithParamInterface<PlayCase> {};

TEST_P(GoalPlay, SwitchesOnTheChosenEffectAndShowsTheResultOnTime) {
    const PlayCase& c = GetParam();
    goal_->goalEffectType = c.type;
    stage_->stageNo = c.stageNo;
    const float start = Time::time();
    goalObject_->GetComponent<GoalObject>()->StageComplete();

    ASSERT_EQ(stage_->effects.size(), 1u);
    const auto [played, effect] = stage_->effects[0];
    if (c.played == GoalEffectType::Random)
        EXPECT_TRUE(played == GoalEffectType::Bidet || played == GoalEffectType::Dance);
    else
        EXPECT_EQ(played, c.played);
    if (played == GoalEffectType::None) {
        EXPECT_EQ(effect, nullptr);
        EXPECT_EQ(EffectsOn(), 0);
    } else {
        EXPECT_EQ(effect, Effect(played));
        EXPECT_TRUE(effect->activeSelf());
        EXPECT_EQ(EffectsOn(), 1);
    }

    if (c.resultAfter == 0) {
        ASSERT_EQ(stage_->results.size(), 1u) << "at once";
        EXPECT_EQ(stage_->results[0], start);
    }
    Run(2.0f);
    if (c.resultAfter < 0) {
        EXPECT_TRUE(stage_->results.empty());
        return;
    }
    ASSERT_EQ(stage_->results.size(), 1u);
    EXPECT_NEAR(stage_->results[0] - start, c.resultAfter, kFrame + 1e-3f);
    if (played != GoalEffectType::None) {
        EXPECT_TRUE(effect->activeSelf()) << "it plays on";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoalPlay,
    testing::Values(
        PlayCase{"None", GoalEffectType::None, 1, GoalEffectType::None, 0},
        PlayCase{"Bidet", GoalEffectType::Bidet, 1, GoalEffectType::Bidet, 0.5f},
        PlayCase{"Dance", GoalEffectType::Dance, 2, GoalEffectType::Dance, 0.5f},
        PlayCase{"ScoreBoard", GoalEffectType::ScoreBoard, 1, GoalEffectType::ScoreBoard, -1},
        PlayCase{"MoveLine", GoalEffectType::MoveLine, 1, GoalEffectType::MoveLine, 0.5f},
        PlayCase{"CameraMove", GoalEffectType::CameraMove, 1, GoalEffectType::CameraMove, 0.5f},
        PlayCase{"RandomOnABonusStage", GoalEffectType::Random, 10, GoalEffectType::ScoreBoard, -1},
        PlayCase{"RandomElsewhere", GoalEffectType::Random, 4, GoalEffectType::Random, 0.5f}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(GoalTest, AMissingEffectObjectIsNamedAndTheStageStillEnds) {
    const struct {
        GoalEffectType type;
        const char* field;
        float resultAfter;  ///< the score board cannot show the result: the goal does, at once
    } cases[] = {
        {GoalEffectType::CameraMove, "Goal.effectObject[4]", 0.5f},
        {GoalEffectType::ScoreBoard, "Goal.effectObject[2]", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        test::LogCapture log;
        stage_->results.clear();
        stage_->effects.clear();
        goal_->goalEffectType = c.type;
        goal_->effectObject.resize(2);  // only Bidet and Dance
        const float start = Time::time();
        goal_->EffectPlay();
        EXPECT_TRUE(log.Has(LogLevel::Error, {"Stage/Goal", c.field}));
        ASSERT_EQ(stage_->effects.size(), 1u);
        EXPECT_EQ(stage_->effects[0].second, nullptr);
        Run(1.0f);
        ASSERT_EQ(stage_->results.size(), 1u);
        EXPECT_NEAR(stage_->results[0] - start, c.resultAfter, kFrame + 1e-3f);
    }
}

}  // namespace
