// Pickups and the objects that act on their own or on a touch: an item is taken once however
// many body parts touch it in a step, flies off and then switches itself off; a moving object's
// pass ends on its end and starts again on the next step; touch actions fire once, for the
// character only.

#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "game/stage/Item.h"
#include "game/stage/MoveObject.h"
#include "game/stage/TouchActionBreak.h"
#include "game/stage/TouchActionParticle.h"
#include "game/ui/UI_Tween_Position.h"
#include "tests/stage_objects/StageObjectsFixture.h"

namespace stage_objects_test {
namespace {

/// An item that counts its pick-ups (a coin or key without a stage to tell).
class CountingItem final : public Item {
public:
    int pickUps = 0;

protected:
    void PickUp() override { ++pickUps; }
};

TEST_F(StageObjectsTest, AnItemIsTakenOnceFliesOffAndThenSwitchesItselfOff) {
    auto* item = WithTrigger<CountingItem>("Coin", {0, 1, 0});
    auto* flight = item->gameObject()->AddComponent<UI_Tween_Position>();
    flight->animationTime = 0.5f;
    flight->animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    flight->startPosition = {0, 1, 0};
    flight->endPosition = {0, 3, 0};
    item->uI_Tween_Position = flight;
    GameObject* sparkle = GameObject::Create("Sparkle");
    sparkle->transform()->SetParent(item->transform(), false);
    sparkle->SetActive(false);
    item->particleSystem = sparkle->AddComponent<ParticleSystem>();
    Step();

    // Two body parts in the trigger in the same step, and one of them again later.
    Collider* hand = PlayerPart("Hand", {0.2f, 1, 0});
    PlayerPart("Foot", {-0.2f, 1, 0});
    Step();
    EXPECT_EQ(item->pickUps, 1);
    EXPECT_TRUE(item->use);
    EXPECT_FALSE(item->enabled()) << "still spinning";
    EXPECT_TRUE(sparkle->activeSelf());
    hand->transform()->SetPosition({5, 0, 0});
    Step(2);
    hand->transform()->SetPosition({0, 1, 0});
    Step(2);
    EXPECT_EQ(item->pickUps, 1);

    // The flight carries it up and its end switches the item off.
    EXPECT_TRUE(item->gameObject()->activeSelf());
    RunFor(0.6f);
    EXPECT_FALSE(item->gameObject()->activeSelf());
}

TEST_F(StageObjectsTest, AnItemIgnoresEverythingButTheCharacter) {
    auto* item = WithTrigger<CountingItem>("Key", {0, 1, 0});
    Step();
    Collider* block = PlayerPart("Block", {0, 1, 0});
    block->gameObject()->SetTag("Untagged");
    Step(3);
    EXPECT_EQ(item->pickUps, 0);
    EXPECT_TRUE(item->enabled());
    item->SetItemState(true);
    EXPECT_FALSE(item->gameObject()->activeSelf());
    item->SetItemState(false);
    EXPECT_TRUE(item->gameObject()->activeSelf());
}

TEST_F(StageObjectsTest, AMovingObjectsPassEndsOnItsEndAndStartsAgainOnTheNextStep) {
    auto lift = [](float startDelay) {
        GameObject* go = GameObject::Create("Lift");
        auto* move = go->AddComponent<MoveObject>();
        move->startPosition = {0, 1, 0};
        move->endPosition = {4, 1, 0};
        move->time = 2;
        move->startDelay = startDelay;
        return go->transform();
    };
    Transform* now = lift(0);
    Transform* late = lift(1);
    Step(50);
    EXPECT_NEAR(now->position().x, 2, 1e-3) << "half way after 1 s";
    EXPECT_EQ(late->position(), Vector3::zero) << "the first second it waits where it stands";
    Step(50);
    EXPECT_NEAR(now->position().x, 4, 1e-4) << "at the end after 2 s";
    EXPECT_GT(late->position().x, 1.9f);
    Step();
    EXPECT_NEAR(now->position().x, 0, 1e-4) << "back at the start on the next step";
    Step(50);
    EXPECT_NEAR(now->position().x, 2, 1e-3) << "and again";
}

TEST_F(StageObjectsTest, TouchActionsFireOnceOnTheCharactersFirstTouch) {
    auto* crumble = WithTrigger<TouchActionBreak>("Crumble", {0, 1, 0});
    GameObject* block = GameObject::Create("Block");
    block->transform()->SetPosition({0, 3, 0});
    auto* body = block->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    block->AddComponent<BoxCollider>();
    crumble->breakList = {body};
    auto* confetti = WithTrigger<TouchActionParticle>("Confetti", {4, 1, 0});
    confetti->particleSystem = confetti->gameObject()->AddComponent<ParticleSystem>();
    confetti->particleSystem->playOnAwake = false;
    Step();

    Collider* stranger = PlayerPart("Ball", {0, 1, 0});
    stranger->gameObject()->SetTag("Untagged");
    Step(2);
    EXPECT_TRUE(body->isKinematic()) << "only the character sets it off";
    stranger->transform()->SetPosition({20, 0, 0});

    PlayerPart("Hand", {0, 1, 0});
    PlayerPart("Foot", {4, 1, 0});
    Step();
    EXPECT_TRUE(crumble->action);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(confetti->action);
    EXPECT_TRUE(confetti->particleSystem->isPlaying());
    RunFor(0.5f);
    EXPECT_LT(block->transform()->position().y, 2.5f) << "the block falls";
}

}  // namespace
}  // namespace stage_objects_test
