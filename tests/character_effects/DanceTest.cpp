// The dances: the scene's AnimationManager draws one uniformly from its set through the seeded
// random stream (the same seed, the same dances), says so when it has none, and every shipped
// dance loops a clip that drives only joints the character has.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/PrefabLoader.h"
#include "game/character/AnimationManager.h"
#include "tests/base/LogCapture.h"

using namespace engine;

namespace {

class DanceTest : public testing::Test {
protected:
    DanceTest() {
        PhysicsSystem::Install(runtime_);
        RegisterSceneLoaders();
    }
    AnimationManager* ShippedManager() {
        GameObject* prefab =
            Resources::Load<GameObject>("Prefabs/Character/Dance/AnimationManager");
        EXPECT_NE(prefab, nullptr);
        return prefab ? Instantiate(prefab)->GetComponent<AnimationManager>() : nullptr;
    }
    Runtime runtime_;
};

TEST_F(DanceTest, DancesAreDrawnUniformlyFromTheSetWithTheSeededStream) {
    AnimationManager* manager = ShippedManager();
    ASSERT_NE(manager, nullptr);
    const auto& set = manager->runtimeAnimatorControllers;
    ASSERT_GE(set.size(), 4u);
    for (uint32_t seed : {1u, 42u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Random::InitState(seed);
        std::vector<AnimatorController*> drawn;
        for (int i = 0; i < 400; ++i) drawn.push_back(manager->GetRuntimeAnimatorController());
        // The same seed gives the same draws: index k of the set for each Range(0, count).
        Random::InitState(seed);
        std::vector<int> counts(set.size());
        for (AnimatorController* dance : drawn) {
            const int k = Random::Range(0, static_cast<int>(set.size()));
            EXPECT_EQ(dance, set[k].get());
            ++counts[k];
        }
        for (size_t k = 0; k < counts.size(); ++k)
            EXPECT_GT(counts[k], 400 / static_cast<int>(set.size()) / 2) << "dance " << k;
    }
}

TEST_F(DanceTest, AnEmptySetGivesNoDanceAndSaysSo) {
    test::LogCapture logs(LogLevel::Warning);
    auto* manager = GameObject::Create("AnimationManager")->AddComponent<AnimationManager>();
    EXPECT_EQ(manager->GetRuntimeAnimatorController(), nullptr);
    EXPECT_TRUE(logs.Has(LogLevel::Error, {"AnimationManager", "empty"}));
}

TEST_F(DanceTest, EveryShippedDanceLoopsAndDrivesOnlyJointsTheCharacterHas) {
    AnimationManager* manager = ShippedManager();
    ASSERT_NE(manager, nullptr);
    GameObject* templ = Resources::LoadPrefabRoot("Prefabs/Character/Character_Basic");
    GameObject* character = Instantiate(templ);
    std::set<const AnimationClip*> clips;
    for (const auto& dance : manager->runtimeAnimatorControllers) {
        ASSERT_TRUE(dance);
        ASSERT_FALSE(dance->states.empty());
        const AnimatorController::State& state = dance->states[dance->defaultState];
        ASSERT_NE(state.clip, nullptr);
        SCOPED_TRACE(Resources::PathOf(state.clip).value_or("?"));
        clips.insert(state.clip);
        EXPECT_TRUE(state.loop);
        EXPECT_GE(state.clip->curves.size(), 12u) << "moves at least four joints";
        ClipBinding binding;
        binding.Bind(state.clip, character);
        for (size_t i = 0; i < state.clip->curves.size(); ++i) {
            EXPECT_NE(binding.target(i), nullptr) << state.clip->curves[i].path;
            // A loop ends where it starts, so the dance does not jolt when it comes round.
            const AnimationCurve& curve = state.clip->curves[i].curve;
            EXPECT_NEAR(curve.Evaluate(0), curve.Evaluate(state.clip->length), 1e-4f);
        }
    }
    EXPECT_EQ(clips.size(), manager->runtimeAnimatorControllers.size()) << "each its own clip";
}

}  // namespace
