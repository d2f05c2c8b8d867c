// The clear actions: a step manager runs its actions one after another (each after the one
// before reports), a multi-start runs them together and reports once when all have, and each
// action does its part of the show: a glide with the character riding, a turn with its waits,
// hidden things shown, loose parts dropped, a drive off after its wait, a shot that stops where it
// hits.

#include <gtest/gtest.h>

#include "game/stage/ClearActionDrop.h"
#include "game/stage/ClearActionGo.h"
#include "game/stage/ClearActionMove.h"
#include "game/stage/ClearActionMultiStart.h"
#include "game/stage/ClearActionOn.h"
#include "game/stage/ClearActionParabola.h"
#include "game/stage/ClearActionRotate.h"
#include "game/stage/ClearActionStepManager.h"
#include "tests/stage_objects/StageObjectsFixture.h"

namespace stage_objects_test {
namespace {

class ClearActions : public StageObjectsTest {
protected:
    template <class T>
    static T* Action(const char* name, const Vector3& at = Vector3::zero) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<T>();
    }
    static ClearActionMove* Glide(const char* name, float seconds, const Vector3& to) {
        auto* move = Action<ClearActionMove>(name);
        move->time = seconds;
        move->targetPosition = to;
        return move;
    }
    /// The y angle of a transform's local turn, degrees in -180..180.
    static float Yaw(const Transform* t) {
        const float y = t->localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
};

TEST_F(ClearActions, AStepManagerStartsEachActionWhenTheOneBeforeHasReported) {
    ClearActionMove* move = Glide("Lift", 1, {0, 3, 0});
    auto* turn = Action<ClearActionRotate>("Door");
    turn->target = turn->transform();
    turn->endTime = 0.5f;
    turn->initWaitTime = 0.2f;
    turn->endWaitTime = 0.3f;
    turn->endAngle = 90;
    auto* banner = Action<ClearActionOn>("Banner");
    auto* steps = Action<ClearActionStepManager>("Show");
    steps->clearActionList = {move, turn, banner};
    Step();
    ASSERT_FALSE(banner->gameObject()->activeSelf()) << "shown before the clear";

    steps->StageClearAction(nullptr);
    RunFor(0.9f);
    EXPECT_FALSE(turn->rotate) << "the turn started before the glide arrived";
    RunFor(0.2f);
    EXPECT_EQ(move->transform()->position(), (Vector3{0, 3, 0}));
    EXPECT_TRUE(turn->rotate);
    // The turn: 0.2 s wait, 0.5 s of turning, 0.3 s wait; the banner only after all of it.
    RunFor(0.8f);
    EXPECT_NEAR(Yaw(turn->transform()), 90, 1e-2);
    EXPECT_FALSE(banner->gameObject()->activeSelf()) << "shown during the turn's last wait";
    RunFor(0.2f);
    EXPECT_TRUE(banner->gameObject()->activeSelf());
    EXPECT_EQ(steps->stepCount, 0);
}

TEST_F(ClearActions, AMultiStartRunsItsActionsTogetherAndReportsOnceWhenAllHave) {
    ClearActionMove* quick = Glide("Quick", 1, {2, 0, 0});
    ClearActionMove* slow = Glide("Slow", 3, {0, 2, 0});
    auto* together = Action<ClearActionMultiStart>("Together");
    together->clearActionList = {quick, slow};
    int reports = 0;
    together->SetActionComplete([&reports] { ++reports; });
    Step();
    together->StageClearAction(nullptr);
    RunFor(1.1f);
    EXPECT_EQ(quick->transform()->position(), (Vector3{2, 0, 0}));
    EXPECT_GT(slow->transform()->position().y, 0.6f) << "the slow one runs at the same time";
    EXPECT_EQ(reports, 0);
    RunFor(2);
    EXPECT_EQ(reports, 1);
    quick->ActionComplete();  // a second report of a finished action
    slow->ActionComplete();
    EXPECT_EQ(reports, 1);
}

TEST_F(ClearActions, AGlideCarriesARidingCharacterByItsOwnOffset) {
    GameObject* character = Spawn(ragdoll_test::kBasePrefab, {1, 2, 0});
    character->GetComponent<Rigidbody>()->SetIsKinematic(true);  // nothing but the ride moves it
    Step();
    auto* controller = character->GetComponent<CharacterController>();
    ClearActionMove* platform = Glide("Platform", 1, {3, 4, 0});
    platform->rideCharacter = true;
    int reports = 0;
    platform->SetActionComplete([&reports] { ++reports; });
    platform->StageClearAction(controller);
    EXPECT_EQ(platform->character.get(), character->transform());
    RunFor(1.1f);
    EXPECT_EQ(reports, 1);
    EXPECT_LT(Vector3::Distance(character->transform()->position(), {4, 6, 0}), 1e-4f);
}

TEST_F(ClearActions, AGoWaitsItsDelayThenDrivesOffAtMostItsDirectionPerFrame) {
    auto* car = Action<ClearActionGo>("Car");
    car->accelSpeed = 100;  // at its top speed from the first moving frame
    car->maxSpeed = 1;
    car->direction = {0.25f, 0, 0};
    Step();
    car->StageClearAction(nullptr);
    RunFor(2.9f);
    EXPECT_EQ(car->transform()->position(), Vector3::zero) << "the default wait is 3 s";
    RunFor(0.2f);
    const float x = car->transform()->position().x;
    EXPECT_GT(x, 0);
    Step(4);
    EXPECT_NEAR(car->transform()->position().x - x, 4 * 0.25f, 1e-4) << "the full direction a frame";
}

TEST_F(ClearActions, DropAndOnActAndReportAtOnce) {
    auto* crates = Action<ClearActionDrop>("Crates");
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 3, 0});
    auto* body = crate->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    crate->AddComponent<BoxCollider>();
    crates->rigidbodyList = {body};
    auto* flag = Action<ClearActionOn>("Flag");
    Step();
    int reports = 0;
    for (ClearAction* action : std::initializer_list<ClearAction*>{crates, flag}) {
        action->SetActionComplete([&reports] { ++reports; });
        action->StageClearAction(nullptr);
    }
    EXPECT_EQ(reports, 2);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(flag->gameObject()->activeSelf());
    RunFor(0.5f);
    EXPECT_LT(crate->transform()->position().y, 2.5f);
}

TEST_F(ClearActions, AShotIsHiddenUntilTheClearThenFliesItsArcAndStaysWhereItHits) {
    Block("Floor", {0, -0.5f, 0}, {40, 1, 4});
    auto* ball = Action<ClearActionParabola>("Ball", {0, 1, 0});
    ball->transform()->SetEulerAngles({-45, 90, 0});  // up and along +x
    ball->force = 8;
    ball->gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* sphere = ball->gameObject()->AddComponent<SphereCollider>();
    sphere->SetRadius(0.2f);
    sphere->SetIsTrigger(true);
    Step();
    ASSERT_FALSE(ball->gameObject()->activeSelf());

    ball->StageClearAction(nullptr);
    EXPECT_TRUE(ball->gameObject()->activeSelf());
    RunFor(0.3f);
    EXPECT_GT(ball->transform()->position().y, 1.5f);
    EXPECT_GT(ball->transform()->position().x, 1.0f);
    RunFor(2);
    EXPECT_FALSE(ball->play) << "it never met the floor";
    const Vector3 landed = ball->transform()->position();
    EXPECT_LT(landed.y, 0.5f);
    RunFor(0.5f);
    EXPECT_EQ(ball->transform()->position(), landed);
}

}  // namespace
}  // namespace stage_objects_test
