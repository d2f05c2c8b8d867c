// Trampolines and cannons with a real ragdoll on its guided flight: a bounce relaunches the
// character from the launch point along the trampoline's direction, once per rest; a cannon holds
// the character while it aims by its formula and shoots it along its barrel at the set time.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ParticleSystem.h"
#include "game/stage/Cannon.h"
#include "game/stage/Trampoline.h"
#include "tests/stage_objects/StageObjectsFixture.h"

namespace stage_objects_test {
namespace {

// ==== Trampoline ================================================================================

class TrampolineTest : public StageObjectsTest {
protected:
    /// A bed 4 wide at the origin, top at y = 0.2, launching from 1.5 above its middle.
    Trampoline* Bed(const Vector3& direction) {
        GameObject* bed = GameObject::Create("Trampoline");
        auto* box = bed->AddComponent<BoxCollider>();
        box->SetSize({4, 0.4f, 4});
        GameObject* start = GameObject::Create("StartPoint");
        start->transform()->SetParent(bed->transform(), false);
        start->transform()->SetLocalPosition({0, 1.5f, 0});
        auto* trampoline = bed->AddComponent<Trampoline>();
        trampoline->direction = direction;
        trampoline->startPoint = start->transform();
        trampoline->colliders = {box};
        return trampoline;
    }
    /// Runs until the trampoline takes a bounce (at most `seconds`); false if it never does.
    bool UntilBounce(Trampoline* trampoline, float seconds = 1) {
        for (int i = 0; i < int(seconds / kStep) && !trampoline->use; ++i) Step();
        return trampoline->use;
    }
};

TEST_F(TrampolineTest, ABounceRelaunchesFromTheLaunchPointAlongItsDirection) {
    const Vector3 direction{6, 9, 0};
    Trampoline* trampoline = Bed(direction);
    GameObject* character = Flying({0, 3, 0}, {0, -6, 0});
    ASSERT_TRUE(UntilBounce(trampoline));
    // In the very step of the touch: the body part's own contact watch ended the old flight, and
    // the new one starts from the launch point with the trampoline's velocity.
    Tracking* tracking = TrackingOf(character);
    EXPECT_TRUE(tracking->play) << "the touch's contact watch ended the new flight";
    EXPECT_FLOAT_EQ(tracking->flySpeed, Trampoline::FLY_SPEED);
    EXPECT_LT(Vector3::Distance(tracking->currentPosition, trampoline->StartPosition()), 1e-4f);
    EXPECT_LT(Vector3::Distance(tracking->currentVelocity, direction), 1e-4f);
    EXPECT_FALSE(trampoline->colliders[0]->enabled()) << "resting";

    // It flies the new arc: up and along +x, the guided flight still on in the air.
    Step(10);
    EXPECT_TRUE(tracking->play);
    const Vector3 hip = Hip(character)->position();
    EXPECT_GT(hip.x, 1.0f);
    EXPECT_GT(hip.y, trampoline->StartPosition().y + 0.5f);
}

TEST_F(TrampolineTest, ASecondTouchWithinTheRestGoesThroughAndAfterTheRestItBouncesAgain) {
    Trampoline* trampoline = Bed({8, 6, 0});
    Block("Floor", {0, -4, 0}, {40, 1, 40});
    GameObject* first = Flying({0, 3, 0}, {0, -6, 0});
    ASSERT_TRUE(UntilBounce(trampoline));
    (void)first;

    // Half a second later a second character falls through the resting bed onto the floor.
    RunFor(0.5f);
    GameObject* second = Flying({-1, 3, 0}, {0, -6, 0});
    RunFor(1.0f);
    EXPECT_LT(Hip(second)->position().y, -1.5f) << "bounced during the rest";
    EXPECT_TRUE(trampoline->use);

    // After the rest (2 s from the bounce) the surfaces are back and a third one bounces.
    RunFor(0.6f);
    EXPECT_FALSE(trampoline->use);
    EXPECT_TRUE(trampoline->colliders[0]->enabled());
    GameObject* third = Flying({1, 3, 0}, {0, -6, 0});
    ASSERT_TRUE(UntilBounce(trampoline));
    EXPECT_TRUE(TrackingOf(third)->play);
    EXPECT_LT(Vector3::Distance(TrackingOf(third)->currentVelocity, {8, 6, 0}), 1e-4f);
}

TEST_F(TrampolineTest, ItsRestEndsWithItAndASiblingKeepsItsOwn) {
    // A retry destroys the copy that bounced, in its rest: nothing of that rest may run after.
    Trampoline* used = Bed({0, 8, 0});
    Trampoline* other = Bed({0, 8, 0});
    other->transform()->SetPosition({20, 0, 0});
    Flying({0, 3, 0}, {0, -6, 0});
    ASSERT_TRUE(UntilBounce(used));
    DestroyImmediate(used->gameObject());
    RunFor(Trampoline::REST_TIME + 0.5f);
    EXPECT_FALSE(other->use);
    EXPECT_TRUE(other->colliders[0]->enabled());
}

// ==== Cannon ====================================================================================

class CannonTest : public StageObjectsTest {
protected:
    /// A cannon at the origin: a trigger 2 × 2 × 2 around (0, 1, 0), a base turned about its up
    /// axis, a barrel 1 above it pitched about its right axis, the muzzle 1 along the barrel, and a
    /// solid block on the barrel out of the character's way.
    Cannon* Build(float shootTime, float initWaitTime, float endWaitTime) {
        cannon = WithTrigger<Cannon>("Cannon", {0, 0, 0}, {2, 2, 2});
        cannon->GetComponent<BoxCollider>()->SetCenter({0, 1, 0});
        GameObject* base = GameObject::Create("Base");
        base->transform()->SetParent(cannon->transform(), false);
        GameObject* barrel = GameObject::Create("Barrel");
        barrel->transform()->SetParent(base->transform(), false);
        barrel->transform()->SetLocalPosition({0, 1, 0});
        GameObject* wall = GameObject::Create("BarrelWall");
        wall->transform()->SetParent(barrel->transform(), false);
        wall->transform()->SetLocalPosition({0, 0, -3});
        barrelWall = wall->AddComponent<BoxCollider>();
        barrelWall->SetSize({0.2f, 0.2f, 0.2f});
        GameObject* muzzle = GameObject::Create("Muzzle");
        muzzle->transform()->SetParent(barrel->transform(), false);
        muzzle->transform()->SetLocalPosition({0, 0, 1});
        cannon->particle = muzzle->AddComponent<ParticleSystem>();
        cannon->particle->playOnAwake = false;
        cannon->cannon = barrel->transform();
        cannon->rotate = base->transform();
        cannon->shootTime = shootTime;
        cannon->initWaitTime = initWaitTime;
        cannon->endWaitTime = endWaitTime;
        cannon->initAngle = 10;
        cannon->shootAngle = -40;
        cannon->initRotateAngle = 0;
        cannon->shootRotateAngle = 90;
        cannon->power = 12;
        return cannon;
    }
    /// Barrel pitch and base yaw now, degrees in -180..180.
    float Pitch() const { return Signed(cannon->cannon->localEulerAngles().x); }
    float Yaw() const { return Signed(cannon->rotate->localEulerAngles().y); }
    static float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

    Cannon* cannon = nullptr;
    BoxCollider* barrelWall = nullptr;
};

TEST_F(CannonTest, TheAimFollowsTheStepsFormulaAndFiresAtItsTime) {
    struct Case {
        float initWaitTime, endWaitTime;
    };
    // With a wait the base leads: it is done `wait` before shootTime, the barrel `wait` after.
    GameObject* character = Flying({0, 40, 0}, Vector3::zero);  // far above, until it is put in
    for (const Case c : {Case{0, 0.3f}, Case{0.25f, 0}}) {
        SCOPED_TRACE(c.initWaitTime);
        Cannon* cannon = Build(1, c.initWaitTime, c.endWaitTime);
        Step();  // its first frame: the angles before the aim
        EXPECT_NEAR(Pitch(), 10, 1e-3);
        EXPECT_NEAR(Yaw(), 0, 1e-3);

        TrackingOf(character)->MoveStart({0, 1, 0}, Vector3::zero, 1);
        int frames = 0;
        Step();
        ASSERT_TRUE(cannon->shoot);
        for (frames = 1; cannon->enabled() && frames < 200; ++frames) {
            const float t = cannon->time;
            EXPECT_NEAR(Pitch(), Mathf::Lerp(10, -40, (t - c.initWaitTime) / 1), 1e-2) << t;
            EXPECT_NEAR(Yaw(), Mathf::Lerp(0, 90, (t + c.initWaitTime) / 1), 1e-2) << t;
            Step();
        }
        // Shot on the first frame at or past shootTime + initWaitTime + endWaitTime.
        const float fireAt = 1 + c.initWaitTime + c.endWaitTime;
        EXPECT_EQ(frames, int(std::ceil(fireAt / kStep - 1e-3)));
        EXPECT_FALSE(cannon->shoot);
        EXPECT_NEAR(Pitch(), -40, 1e-3);
        EXPECT_NEAR(Yaw(), 90, 1e-3);
        DestroyImmediate(cannon->gameObject());
        TrackingOf(character)->MoveStart({0, 40, 0}, Vector3::zero, 1);
        Step();
    }
}

TEST_F(CannonTest, ACharacterWhoseFlightHasEndedIsLeftWhereItIs) {
    Build(1, 0, 0);
    Step();
    GameObject* character = Flying({0, 40, 0}, Vector3::zero);
    character->GetComponent<CharacterController>()->Fly = false;  // the result is decided
    TrackingOf(character)->MoveStart({0, 1, 0}, Vector3::zero, 1);
    Step(3);
    EXPECT_FALSE(cannon->use);
    EXPECT_FALSE(cannon->shoot);
}

TEST_F(CannonTest, ItHoldsTheCharacterWhileItAimsAndShootsItAlongTheBarrel) {
    Build(1, 0, 0.5f);
    Step();
    GameObject* character = Flying({0, 3, 0}, {0, -3, 0});
    for (int i = 0; i < 50 && !cannon->use; ++i) Step();
    ASSERT_TRUE(cannon->use) << "the character never entered";
    EXPECT_FALSE(TrackingOf(character)->play) << "the flight into the cannon goes on";

    // While it aims the hip stays at the muzzle, wherever the barrel turns it.
    RunFor(0.8f);
    EXPECT_TRUE(cannon->shoot);
    EXPECT_LT(Vector3::Distance(Hip(character)->position(), cannon->StartPosition()), 0.15f);

    for (int i = 0; i < 50 && cannon->enabled(); ++i) Step();
    ASSERT_FALSE(cannon->enabled()) << "no shot after 1.5 s";
    Tracking* tracking = TrackingOf(character);
    EXPECT_TRUE(tracking->play);
    EXPECT_FLOAT_EQ(tracking->flySpeed, Cannon::FLY_SPEED);
    const Vector3 shot = cannon->cannon->forward() * cannon->power;
    EXPECT_LT(Vector3::Angle(tracking->currentVelocity, shot), 5.0f);
    EXPECT_TRUE(cannon->particle->isPlaying());
    EXPECT_FALSE(barrelWall->enabled()) << "the barrel still holds the character";
    EXPECT_TRUE(cannon->GetComponent<BoxCollider>()->enabled()) << "its trigger stays";
}

}  // namespace
}  // namespace stage_objects_test
