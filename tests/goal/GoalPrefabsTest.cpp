// The shipped goals as a stage holds them: each template loads without a complaint, carries its
// trigger volume, its Goal and GoalObject wired together and registered with the stage, its
// effect type and five switched-off effect objects, and a body part dropped onto it comes to rest
// inside the volume and ends the flight as a goal. The gallery scene loads with all of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/SceneLoader.h"
#include "tests/base/ShippedAssets.h"
#include "tests/goal/StageDouble.h"
#include "tests/math/MathTestUtil.h"

using namespace engine;
using goal_test::StageDouble;

namespace {

class GoalPrefabsTest : public test::ShippedAssets {
protected:
    void SetUp() override {
        ShippedAssets::SetUp();
        PhysicsSystem::Install(runtime_);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) runtime_.Tick(0.02f);
    }
};

TEST_F(GoalPrefabsTest, EveryGoalIsWiredAndABodyPartDroppedOnItLandsInItsVolume) {
    const struct {
        const char* prefab;
        GoalEffectType type;
    } cases[] = {
        {"Prefabs/Goal/Goal_Toilet", GoalEffectType::Random},
        {"Prefabs/Goal/Goal_Bathtub", GoalEffectType::MoveLine},
        {"Prefabs/Goal/Goal_Sink", GoalEffectType::CameraMove},
        {"Prefabs/Goal/Goal_ScoreBoard", GoalEffectType::ScoreBoard},
    };
    const char* effectNames[] = {"Bidet", "Dance", "ScoreBoard", "MoveLine", "CameraMove"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefab);
        GameObject* stageObject = GameObject::Create("Stage");
        auto* stage = stageObject->AddComponent<StageDouble>();
        const GameObject* prefab = Resources::Load<GameObject>(c.prefab);
        ASSERT_NE(prefab, nullptr);
        GameObject* go = Instantiate(prefab, stageObject->transform());
        go->transform()->SetPosition({3, 0, 7});

        auto* goal = go->GetComponent<Goal>();
        auto* goalObject = go->GetComponent<GoalObject>();
        auto* volume = go->GetComponent<BoxCollider>();
        ASSERT_NE(goal, nullptr);
        ASSERT_NE(goalObject, nullptr);
        ASSERT_NE(volume, nullptr);
        EXPECT_EQ(goalObject->Goal(), goal);
        EXPECT_EQ(stage->goalObjects, std::vector<GoalObject*>{goalObject}) << "registered";
        EXPECT_EQ(goal->GoalEffectType(), c.type);
        EXPECT_TRUE(volume->isTrigger());
        EXPECT_EQ(LayerNames::LayerToName(go->layer()), "IgnoreTrajectory")
            << "the aim line runs in";
        ASSERT_EQ(goal->effectObject.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            ASSERT_NE(goal->effectObject[i].get(), nullptr);
            EXPECT_EQ(goal->effectObject[i]->name(), effectNames[i]);
            EXPECT_FALSE(goal->effectObject[i]->activeSelf());
        }

        // A hand falls onto the goal's middle from above and settles in it.
        GameObject* hand = GameObject::Create("Hand");
        hand->SetTag("Player");
        const Vector3 middle = go->transform()->TransformPoint(volume->center());
        hand->transform()->SetPosition(middle + Vector3{0, 2.5f, 0});
        hand->AddComponent<Rigidbody>();
        hand->AddComponent<SphereCollider>()->SetRadius(0.15f);
        Run(3);
        EXPECT_LT(hand->GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f) << "at rest";
        EXPECT_TRUE(volume->bounds().Contains(hand->transform()->position()))
            << "resting in the volume, not on top of it or below it";
        EXPECT_EQ(goalObject->GoalPartCount(), 1);
        ASSERT_EQ(stage->gameOvers.size(), 1u);
        EXPECT_EQ(stage->gameOvers[0].goalParts, 1) << "the flight ends as a goal";

        DestroyImmediate(hand);
        DestroyImmediate(stageObject);
    }
    EXPECT_EQ(Logged(LogLevel::Warning), std::vector<std::string>{});
}

// The dance turns the lid's Cover about X from 180 to 270 degrees: open, standing up behind the
// seat, to closed, lying on the seat for the character to dance on.
TEST_F(GoalPrefabsTest, TheToiletsLidStandsOpenAndTheDanceClosesItOntoTheSeat) {
    GameObject* toilet = Instantiate(Resources::Load<GameObject>("Prefabs/Goal/Goal_Toilet"));
    ASSERT_NE(toilet, nullptr);
    Transform* cover = toilet->transform()->Find("Model/LidHinge/Cover");
    ASSERT_NE(cover, nullptr);
    const Transform* lid = cover->Find("Lid");
    ASSERT_NE(lid, nullptr);
    const Bounds seat = toilet->GetComponent<BoxCollider>()->bounds();

    EXPECT_GT(lid->position().y, cover->position().y + 0.5f) << "open: standing up";
    const Vector3 open = lid->position();
    cover->SetLocalEulerAngles({180, 0, 0});
    EXPECT_TRUE(mathtest::Near(lid->position(), open)) << "the template's pose is the start";

    cover->SetLocalEulerAngles({270, 0, 0});
    EXPECT_NEAR(lid->position().y, cover->position().y, 0.1f) << "closed: lying flat";
    EXPECT_TRUE(seat.Contains({lid->position().x, seat.center.y, lid->position().z}))
        << "over the seat";
}

TEST_F(GoalPrefabsTest, TheGallerySceneShowsEveryGoal) {
    ASSERT_TRUE(SceneLoader::Load("Scenes/Goals.scene.json"));
    for (const char* name : {"Goal_Toilet", "Goal_Bathtub", "Goal_Sink", "Goal_ScoreBoard"}) {
        const GameObject* go = runtime_.scene().Find(name);
        ASSERT_NE(go, nullptr) << name;
        EXPECT_NE(go->GetComponent<Goal>(), nullptr) << name;
    }
    Run(0.5f);
    EXPECT_EQ(Logged(LogLevel::Warning), std::vector<std::string>{});
}

}  // namespace
