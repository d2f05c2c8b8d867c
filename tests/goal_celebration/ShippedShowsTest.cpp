// The shows as the shipped game plays them: each goal template's effect objects carry their goal
// effects wired into the goal (the toilet's jet and lift, its dance with the lid, the bathtub's
// ride with its closed path, the wash basin's glide and coin pile), and stage 1, played headless
// by the solver's throw, ends in the dance or the flush on the toilet, by the seed's coin flip,
// with nothing logged on the way; a throw onto the grass puffs gas at the character's hip.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/BezierPath.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/EffectController.h"
#include "game/goal/CameraEffect.h"
#include "game/goal/CoinEffect.h"
#include "game/goal/DanceEffect.h"
#include "game/goal/FlushEffect.h"
#include "game/goal/Gas.h"
#include "game/goal/JointEffect.h"
#include "game/goal/MoveEffect.h"
#include "tests/base/LogCapture.h"
#include "tests/game_stage/GameRun.h"

using namespace engine;
using game_test::GameRun;
using game_test::GameRunOptions;

namespace {

// One test only inspects freshly instantiated goal templates in a bare runtime; the other two play
// stage 1 through GameRun and then read the state left on the stage, the character and the goal.
// GoogleTest runs the suite set-up once, before the first of them, so each can count on a prepared
// process.
class ShippedShowsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { GameRun::PrepareProcess(); }
};

Transform* Find(GameObject* root, const char* path) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and so only compiles in void
    // functions. A missing path is therefore recorded with its name and null is still returned.
    Transform* t = root->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t;
}

TEST_F(ShippedShowsTest, EveryGoalTemplateWiresTheShowsItsTypePlays) {
    Runtime runtime;
    PhysicsSystem::Install(runtime);
    // Created before the templates are loaded, so the zero count at the end of the test covers
    // loading and instantiating as well as the lookups.
    test::LogCapture logs(LogLevel::Warning);
    GameObject* toilet = Instantiate(Resources::Load<GameObject>("Prefabs/Goal/Goal_Toilet"));
    GameObject* tub = Instantiate(Resources::Load<GameObject>("Prefabs/Goal/Goal_Bathtub"));
    GameObject* sink = Instantiate(Resources::Load<GameObject>("Prefabs/Goal/Goal_Sink"));
    ASSERT_TRUE(toilet && tub && sink) << logs.AllText();

    GameObject* bidet = Find(toilet, "Effects/Bidet")->gameObject();
    EXPECT_NE(bidet->GetComponent<FlushEffect>(), nullptr);
    GameObject* lift = Find(toilet, "Effects/Bidet/Lift")->gameObject();
    ASSERT_NE(lift->GetComponent<JointEffect>(), nullptr);
    ASSERT_NE(lift->GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(lift->GetComponent<Rigidbody>()->isKinematic());
    auto* dance = Find(toilet, "Effects/Dance")->GetComponent<DanceEffect>();
    ASSERT_NE(dance, nullptr);
    // The lid is looked up in this instance, so a reference that still pointed at the prefab's own
    // lid would fail here even though it is not null.
    EXPECT_EQ(dance->cover.get(), Find(toilet, "Model/LidHinge/Cover"));
    EXPECT_GT(dance->jumpHeight, 0);

    GameObject* ride = Find(tub, "Effects/MoveLine")->gameObject();
    ASSERT_NE(ride->GetComponent<MoveEffect>(), nullptr);
    const auto* path = ride->GetComponent<BezierPath>();
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->closed);
    EXPECT_GE(path->segmentCount(), 4);

    GameObject* glide = Find(sink, "Effects/CameraMove")->gameObject();
    const auto* camera = glide->GetComponent<CameraEffect>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->localSpace);
    const auto* coins = glide->GetComponent<CoinEffect>();
    ASSERT_NE(coins, nullptr);
    ASSERT_TRUE(coins->coinObject);
    // The coin object has to be a direct child of the gliding object, since the parent itself is
    // compared, and it has to start inactive.
    EXPECT_EQ(coins->coinObject->transform()->parent(), glide->transform());
    EXPECT_FALSE(coins->coinObject->activeSelf());
    EXPECT_EQ(logs.Count(LogLevel::Warning) + logs.Count(LogLevel::Error), 0) << logs.AllText();
}

/// Stage 1 as the solver clears it: play, then one drag (script pixels of 540 x 960).
GameRunOptions StageOne(uint32_t seed, engine::Vector2 dragTo = {319, 300}) {
    GameRunOptions options;
    options.stage = 1;
    options.seed = seed;
    // The drag keeps y at 300, so only its sideways length differs between the tests: 319 - 270 =
    // 49 pixels lands on the toilet, while the grass test's 285 gives 15 and fails with the same
    // seed 1.
    options.touches = game_test::Script(
        {game_test::Tap(2.0, 270, 200), game_test::Drag(4.0, {270, 300}, dragTo)});
    return options;
}

TEST_F(ShippedShowsTest, StageOnesToiletPlaysTheDanceOrTheFlushForTheCharacterThatLanded) {
    // The effect name serves twice: it completes the path under "Effects/" and it selects the
    // checks below. The seeds are picked so that both sides of the coin flip are played.
    const struct {
        uint32_t seed;
        const char* effect;
    } cases[] = {{1, "Dance"}, {2, "Bidet"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        // Declared before the run, so it is destroyed after it and listens from loading onwards.
        // Each case gets its own capture and its own run, so nothing carries over from one seed to
        // the next.
        test::LogCapture logs(LogLevel::Warning);
        GameRun g(StageOne(c.seed));
        ASSERT_TRUE(g.loaded);
        ASSERT_TRUE(g.RunUntilStep(GameStep::Result, 15));
        ASSERT_EQ(g.attempts().back()["result"], "success");
        CharacterController* character = g.stage()->CurrentCharacter();
        ASSERT_NE(character, nullptr);
        GameObject* goal = g.stage()->goalObjectList.at(0)->gameObject();
        GameObject* effect =
            goal->transform()->Find((std::string("Effects/") + c.effect).c_str())->gameObject();
        EXPECT_TRUE(effect->activeSelf());
        for (const auto& trail : character->GetComponent<EffectController>()->trailEffects)
            if (trail) {
                // Entries of the trail list may be null, and those are skipped.
                EXPECT_FALSE(trail->activeSelf()) << "the trail set is off after a flight";
            }
        // The step changes to Result as the show begins, so the run goes on for a while before the
        // pose is measured.
        g.RunFor(3);
        Rigidbody* hip = character->RagdollController()->GetRagdollRigidbody(BodyPart::Hip);
        // Wrapped in std::string because comparing two const char pointers would compare
        // addresses, not text.
        if (std::string(c.effect) == "Dance") {
            EXPECT_NE(character->GetComponent<Animator>()->runtimeAnimatorController.get(), nullptr)
                << "dancing on the lid";
            EXPECT_NEAR(hip->transform()->position().y, effect->transform()->position().y, 0.3f);
        } else {
            EXPECT_NE(hip->GetComponent<ConfigurableJoint>(), nullptr) << "held by the jet";
            EXPECT_GT(hip->transform()->position().y, goal->transform()->position().y + 2.8f)
                << "lifted above the seat";
        }
        EXPECT_EQ(logs.Count(LogLevel::Warning) + logs.Count(LogLevel::Error), 0) << logs.AllText();
    }
}

TEST_F(ShippedShowsTest, AThrowOntoTheGrassPuffsGasAtTheHip) {
    GameRun g(StageOne(1, {285, 300}));
    ASSERT_TRUE(g.loaded);
    ASSERT_TRUE(g.RunUntilStep(GameStep::Result, 20));
    ASSERT_EQ(g.attempts().back()["result"], "failure");
    CharacterController* character = g.stage()->CurrentCharacter();
    ASSERT_NE(character, nullptr);
    const Transform* hipPoint =
        character->GetComponent<EffectController>()->GetEffectPart(EffectPart::Hip);
    ASSERT_NE(hipPoint, nullptr);
    // An attached effect becomes a child of its target, so the gas is searched for below the hip
    // point. It is looked up right after Result is reached, since an effect leaves its target once
    // its lifetime ends.
    const Gas* gas = hipPoint->gameObject()->GetComponentInChildren<Gas>();
    EXPECT_NE(gas, nullptr) << "a puff of gas at the hip";
}

}  // namespace
