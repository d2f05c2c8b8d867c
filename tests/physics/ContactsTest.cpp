// Contacts: which pairs raise which hooks, each once per begin and end, and what switching off,
// disabling and destroying do to contacts.

#include <map>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Base for tests in which bodies are placed overlapping and should stay there: without gravity,
// contacts begin and end through what the test does and not through falling.
class ContactsTest : public PhysicsTest {
protected:
    ContactsTest() : PhysicsTest(NoGravity()) {}
    // Static because it runs while the base class is still to be constructed, when no member of
    // this object may be used yet.
    static PhysicsSettings NoGravity() {
        PhysicsSettings s;
        s.gravity = {};
        return s;
    }
};

struct PassCase {
    const char* name;
    Kind mover;
};

class TriggerPass : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// Sends a ball down through a trigger box, once as a falling body and once moved by its transform.
// Both sides must hear one enter, some stays and one exit, and no collision.
TEST_P(TriggerPass, EnterAndExitFireOnceEachOnBothSides) {
    GameObject* gate = Box("Gate", {0, 5, 0}, {4, 0.5f, 4}, Kind::Static, true);
    GameObject* ball = Ball("Ball", {0, 10, 0}, 0.3f, GetParam().mover);
    auto* gateLog = gate->AddComponent<HookLog>();
    auto* ballLog = ball->AddComponent<HookLog>();
    // The dynamic ball starts at 5 units per second. The kinematic one covers 0.1 per 0.02 s step
    // below, which is the same pace.
    ball->GetComponent<Rigidbody>()->SetVelocity({0, -5, 0});
    for (int i = 0; i < 150; ++i) {
        // The ball touches the gate from y = 5.55 down to 4.45, about 11 moves of 0.1, so it
        // cannot jump across between two steps.
        if (GetParam().mover == Kind::Kinematic)
            ball->transform()->SetPosition({0, 10 - 0.1f * static_cast<float>(i), 0});
        Step();
    }
    // If the ball had not got all the way through, the exit count below would say nothing.
    ASSERT_LT(ball->transform()->position().y, 0);
    for (HookLog* log : {gateLog, ballLog}) {
        EXPECT_EQ(log->Count("TriggerEnter"), 1);
        EXPECT_EQ(log->Count("TriggerExit"), 1);
        EXPECT_GE(log->Count("TriggerStay"), 1);
        EXPECT_EQ(log->Count("CollisionEnter"), 0);
    }
    // The first entry is the enter, and it names the opposite object on each side.
    EXPECT_EQ(gateLog->entries.front().other, "Ball");
    EXPECT_EQ(ballLog->entries.front().other, "Gate");
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerPass,
                         ::testing::Values(PassCase{"DynamicFalling", Kind::Dynamic},
                                           PassCase{"KinematicMovedByGameCode", Kind::Kinematic}),
                         ByName());

// The big engines' matrix: a trigger reports any collider with a body; collisions need a dynamic
// body; two static colliders never report.
struct MatrixCase {
    // The two objects' kinds and trigger flags are the input; the last two fields say which kind
    // of enter hook both sides must hear.
    Kind a;
    bool aTrigger;
    Kind b;
    bool bTrigger;
    bool collision;
    bool trigger;
};

class EventMatrix : public ContactsTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(EventMatrix, RaisesExactlyTheHooksOfItsPair) {
    const MatrixCase& c = GetParam();
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1}, c.a, c.aTrigger);
    // The boxes are 1 high and 0.9 apart, so they overlap by 0.1 from the first step and no
    // movement is needed to make them meet.
    GameObject* b = Box("B", {0, 0.9f, 0}, {1, 1, 1}, c.b, c.bTrigger);
    auto* la = a->AddComponent<HookLog>();
    auto* lb = b->AddComponent<HookLog>();
    Step(3);
    for (HookLog* log : {la, lb}) {
        // The count is checked for both hook families, so a pair that raises the wrong family
        // fails as surely as one that raises none.
        EXPECT_EQ(log->Count("CollisionEnter"), c.collision ? 1 : 0);
        EXPECT_EQ(log->Count("TriggerEnter"), c.trigger ? 1 : 0);
    }
}

// Short names that keep the table below readable as a matrix.
constexpr Kind S = Kind::Static, K = Kind::Kinematic, D = Kind::Dynamic;

// The first six rows are solid pairs, where a dynamic body on either side is what makes a
// collision. The next six have one trigger, and the last three have two. In both trigger groups
// the one silent pair is static with static.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventMatrix,
    ::testing::Values(
        MatrixCase{S, false, S, false, false, false}, MatrixCase{S, false, K, false, false, false},
        MatrixCase{S, false, D, false, true, false}, MatrixCase{K, false, K, false, false, false},
        MatrixCase{K, false, D, false, true, false}, MatrixCase{D, false, D, false, true, false},
        MatrixCase{S, true, S, false, false, false}, MatrixCase{S, true, K, false, false, true},
        MatrixCase{S, true, D, false, false, true}, MatrixCase{K, true, S, false, false, true},
        MatrixCase{K, true, K, false, false, true}, MatrixCase{D, true, D, false, false, true},
        MatrixCase{S, true, S, true, false, false}, MatrixCase{S, true, K, true, false, true},
        MatrixCase{D, true, D, true, false, true}),
    [](const auto& tp) {
        const MatrixCase& c = tp.param;
        // The name is built from both kinds and trigger flags, so rows differ in name as long as
        // they differ in input. GoogleTest needs the names within a suite to be unique.
        return std::string(KindName(c.a)) + (c.aTrigger ? "Trigger" : "") + "_" + KindName(c.b) +
               (c.bTrigger ? "Trigger" : "");
    });

TEST_F(PhysicsTest, CollisionReportsContactsNormalAndImpactSpeedOnceWhileResting) {
    GameObject* floor = Floor();
    // The underside of the ball starts at 1.5, which is the drop used for the impact speed below.
    GameObject* ball = Ball("Ball", {0, 2, 0}, 0.5f, Kind::Dynamic);
    auto* floorLog = floor->AddComponent<HookLog>();
    auto* ballLog = ball->AddComponent<HookLog>();
    Step(100);
    ASSERT_EQ(ballLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(floorLog->Count("CollisionEnter"), 1);
    // A resting ball must keep its contact: an exit here, or a second enter above, would mean the
    // contact flickers.
    EXPECT_EQ(ballLog->Count("CollisionExit"), 0);
    EXPECT_GT(ballLog->Count("CollisionStay"), 10);
    const HookLog::Entry& enter = ballLog->entries.front();
    EXPECT_EQ(enter.other, "Floor");
    EXPECT_GE(enter.contacts, 1);
    EXPECT_NEAR(enter.normal.y, 1, 1e-3f);  // from the floor towards the ball
    // Each side gets the normal pointing towards itself, so the floor sees the opposite sign.
    EXPECT_NEAR(floorLog->entries.front().normal.y, -1, 1e-3f);
    // The floor rises towards the falling ball at about sqrt(2·g·1.5) ≈ 5.4 units per second.
    EXPECT_NEAR(enter.relativeVelocity.y, 5.4f, 0.3f);
}

TEST_F(PhysicsTest, DisabledComponentsStillHearContacts) {
    Floor();
    GameObject* ball = Ball("Ball", {0, 1, 0}, 0.5f, Kind::Dynamic);
    auto* log = ball->AddComponent<HookLog>();
    // Disabling a component does not silence its contact hooks, so code that should stop reacting
    // has to check its own state.
    log->SetEnabled(false);
    Step(60);
    EXPECT_EQ(log->Count("CollisionEnter"), 1);
}

/// A body whose one collider, a sphere of radius 0.25, is on a child object half a unit below.
struct Footed {
    GameObject* body;
    GameObject* foot;
    SphereCollider* sphere;
};
Footed BodyOnAFoot(const Vector3& position) {
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition(position);
    // The body is added before the foot's collider exists, so the collider has to find it among
    // its parents when it is created.
    body->AddComponent<Rigidbody>();
    GameObject* foot = GameObject::Create("Foot");
    // The local offset is set after parenting, so it is measured from the body and not from the
    // world origin.
    foot->transform()->SetParent(body->transform(), false);
    foot->transform()->SetLocalPosition({0, -0.5f, 0});
    auto* sphere = foot->AddComponent<SphereCollider>();
    sphere->SetRadius(0.25f);
    return {body, foot, sphere};
}

// One contact is reported to two objects: the one that carries the collider and the one that
// carries the body.
TEST_F(PhysicsTest, ChildCollidersReportToTheirBodysObjectToo) {
    Floor();
    auto [body, foot, sphere] = BodyOnAFoot({0, 2, 0});
    EXPECT_EQ(sphere->attachedRigidbody(), body->GetComponent<Rigidbody>());
    auto* bodyLog = body->AddComponent<HookLog>();
    auto* footLog = foot->AddComponent<HookLog>();
    Step(100);
    EXPECT_EQ(bodyLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(footLog->Count("CollisionEnter"), 1);
    // The foot's centre rests at its radius, 0.25, and the body is 0.5 above it, which makes 0.75.
    EXPECT_NEAR(body->transform()->position().y, 0.75f, 0.05f);
}

// The ways in which the ball can leave the contact without moving away.
enum class Ending { Destroy, DestroyImmediate, DisableCollider, SwitchOff, DestroyCollider };

struct EndCase {
    const char* name;
    Ending ending;
    // The floor is a trigger, so the trigger hooks are expected instead of the collision hooks.
    bool trigger;
};

class ContactEnd : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

// However the ball goes away, the floor must hear exactly one exit as its last hook, and that exit
// must still name the ball, even when the ball has been destroyed.
TEST_P(ContactEnd, GivesOneExitToTheOtherSide) {
    const EndCase& c = GetParam();
    GameObject* floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static, c.trigger);
    auto* floorLog = floor->AddComponent<HookLog>();
    // Centre 0.45 with radius 0.5 overlaps the floor by 0.05, so the contact begins at once.
    GameObject* ball = Ball("Ball", {0, 0.45f, 0}, 0.5f, Kind::Dynamic);
    // Over a trigger nothing holds the ball up, so gravity is switched off; otherwise it would
    // sink out of the floor and end the contact by itself.
    ball->GetComponent<Rigidbody>()->SetUseGravity(!c.trigger);
    auto* ballLog = ball->AddComponent<HookLog>();
    Step(5);
    const char* enter = c.trigger ? "TriggerEnter" : "CollisionEnter";
    const char* exit = c.trigger ? "TriggerExit" : "CollisionExit";
    // The exit can just be tested if the contact began, so the test stops here if it did not.
    ASSERT_EQ(floorLog->Count(enter), 1);
    switch (c.ending) {
        case Ending::Destroy:
            Destroy(ball);
            break;
        case Ending::DestroyImmediate:
            DestroyImmediate(ball);
            break;
        case Ending::DisableCollider:
            ball->GetComponent<SphereCollider>()->SetEnabled(false);
            break;
        case Ending::SwitchOff:
            ball->SetActive(false);
            break;
        case Ending::DestroyCollider:
            DestroyImmediate(ball->GetComponent<SphereCollider>());
            break;
    }
    Step(5);
    // Exactly one: the removal must not be reported both when it happens and again during the
    // steps after it.
    EXPECT_EQ(floorLog->Count(exit), 1);
    EXPECT_EQ(floorLog->entries.back().hook, exit);
    EXPECT_EQ(floorLog->entries.back().other, "Ball");
    // The ball's own log is read just in the two cases where the ball is merely switched off.
    // After Destroy or DestroyImmediate of the ball, ballLog would point to a destroyed component.
    if (c.ending == Ending::DisableCollider || c.ending == Ending::SwitchOff) {
        EXPECT_EQ(ballLog->Count(exit), 1);
        EXPECT_EQ(ballLog->entries.back().hook, exit);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactEnd,
    ::testing::Values(EndCase{"Destroy", Ending::Destroy, false},
                      EndCase{"DestroyImmediate", Ending::DestroyImmediate, false},
                      EndCase{"DisableCollider", Ending::DisableCollider, false},
                      EndCase{"SwitchOff", Ending::SwitchOff, false},
                      EndCase{"DestroyCollider", Ending::DestroyCollider, false},
                      EndCase{"DestroyInTrigger", Ending::Destroy, true},
                      EndCase{"SwitchOffInTrigger", Ending::SwitchOff, true}),
    ByName());

TEST_F(PhysicsTest, SwitchingOffAndOnRemovesTheBodyAndReturnsItAtRestWithAFreshEnter) {
    Floor();
    GameObject* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, Kind::Dynamic);
    auto* rb = ball->GetComponent<Rigidbody>();
    auto* log = ball->AddComponent<HookLog>();
    Step(5);
    ASSERT_EQ(log->Count("CollisionEnter"), 1);
    // Gives the ball a speed to lose, so the check for rest after switching it on again means
    // something.
    rb->SetVelocity({3, 0, 0});
    Step();
    ball->SetActive(false);
    EXPECT_FALSE(rb->isSimulated());
    // The exit arrives during SetActive itself; no step has run since.
    EXPECT_EQ(log->Count("CollisionExit"), 1);
    Vector3 parked = ball->transform()->position();
    Step(20);  // nothing moves it while off
    EXPECT_EQ(ball->transform()->position(), parked);
    // From y = 5 the ray reaches down to 0.8. It would meet the ball's top at 1, but ends above
    // the floor, so a hit could come just from the ball.
    EXPECT_FALSE(Physics::Raycast(Vector3(parked.x, 5, 0), Vector3::down, 4.2f));
    ball->SetActive(true);
    EXPECT_TRUE(rb->isSimulated());
    EXPECT_EQ(rb->velocity(), Vector3::zero);
    Step();
    // The contact ended with the switch-off, so coming back counts as a new one and gives a second
    // enter.
    EXPECT_EQ(log->Count("CollisionEnter"), 2);
    EXPECT_NEAR(ball->transform()->position().x, parked.x, 1e-3f);
}

struct LayerCase {
    const char* name;
    int ballLayer, floorLayer;
    int ignoreA, ignoreB;  // -1: nothing ignored
    bool collide;
};

class LayerMatrix : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

// Whether the ball ends above or below the floor shows if the pair collides: 60 steps are far more
// than the half-unit drop needs.
TEST_P(LayerMatrix, BlocksExactlyTheListedPairs) {
    const LayerCase& c = GetParam();
    // Has to come before the objects are created, so the rule is in force from their first step.
    if (c.ignoreA >= 0) Physics::IgnoreLayerCollision(c.ignoreA, c.ignoreB);
    Floor(c.floorLayer);
    GameObject* ball = Ball("Ball", {0, 1, 0}, 0.5f, Kind::Dynamic, c.ballLayer);
    Step(60);
    EXPECT_EQ(ball->transform()->position().y > 0, c.collide);
}

// The pair works in either order, and ignoring 8 with 8 leaves 8 with 0 alone. The first case
// needs a matrix in which no pair is ignored, so rules set by one test must not carry over to the
// next.
INSTANTIATE_TEST_SUITE_P(Cases, LayerMatrix,
                         ::testing::Values(LayerCase{"NothingIgnored", 0, 0, -1, -1, true},
                                           LayerCase{"PairIgnored", 8, 0, 8, 0, false},
                                           LayerCase{"PairIgnoredReversed", 8, 0, 0, 8, false},
                                           LayerCase{"OtherPairIgnored", 8, 0, 8, 8, true},
                                           LayerCase{"SameLayerIgnored", 9, 9, 9, 9, false},
                                           LayerCase{"UnrelatedLayers", 9, 10, 8, 10, true}),
                         ByName());

TEST_F(PhysicsTest, IgnoringALayerPairMidContactEndsTheContact) {
    Floor();
    GameObject* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, Kind::Dynamic, 8);
    auto* log = ball->AddComponent<HookLog>();
    Step(5);
    // The change has to reach a pair already touching: the contact ends with one exit, and the
    // ball, no longer held, falls through in the steps after it.
    Physics::IgnoreLayerCollision(8, 0);
    Step(30);
    EXPECT_EQ(log->Count("CollisionExit"), 1);
    EXPECT_LT(ball->transform()->position().y, 0);
}

TEST_F(PhysicsTest, ProjectLayersFileNamesTheGamesLayersAndAMalformedFileKeepsDefaults) {
    const PhysicsSettings& s = PhysicsSettings::Project();
    // These two names have fixed slots. For the names after them the test asks just that they
    // exist, so the game may move them to other slots.
    EXPECT_EQ(s.NameToLayer("Default"), 0);
    EXPECT_EQ(s.NameToLayer("Ignore Raycast"), 2);
    EXPECT_GE(s.NameToLayer("IgnoreTrajectory"), 0);
    EXPECT_GE(s.NameToLayer("Player"), 0);
    EXPECT_GE(s.NameToLayer("Wall"), 0);
    // Neither path leads to a file, so what comes back are the built-in defaults: the standard
    // layer names, layers that collide, and normal gravity.
    PhysicsSettings broken = PhysicsSettings::Load(RAGSWING_SOURCE_DIR "/no/such/file.json",
                                                   RAGSWING_SOURCE_DIR "/no/such/file.json");
    EXPECT_EQ(broken.NameToLayer("Water"), 4);
    EXPECT_TRUE(broken.LayersCollide(3, 7));
    EXPECT_FLOAT_EQ(broken.gravity.y, -9.81f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

using C = PhysicMaterialCombine;

struct BounceCase {
    const char* name;
    float ballBounce;
    C ballCombine;
    C floorCombine;
    // A range and not one value, because the height is sampled once per step and the solver does
    // not return the exact ideal bounce.
    float minRise, maxRise;  // highest point after the first bounce, from a 2-unit drop
};

class BounceTest : public PhysicsTest {
protected:
    /// Steps 150 times and gives the highest a ball of radius 0.5 rose above the floor after its
    /// first contact (world units).
    float HighestAfterFirstContact(GameObject* ball) {
        // The log is added here, so the call must come before the ball's first contact; an earlier
        // enter would not be counted.
        auto* log = ball->AddComponent<HookLog>();
        float top = 0;
        for (int i = 0; i < 150; ++i) {
            Step();
            // Until the first contact the ball is still falling from its start, which would
            // otherwise be the highest point. Taking off the radius makes a ball resting on the
            // floor count as 0.
            if (log->Count("CollisionEnter") > 0)
                top = std::max(top, ball->transform()->position().y - 0.5f);
        }
        return top;
    }
};

class Bounce : public BounceTest, public ::testing::WithParamInterface<BounceCase> {};

// The floor has bounciness 0; the stronger combine mode of the two decides.
TEST_P(Bounce, FollowsTheCombinedBounciness) {
    const BounceCase& c = GetParam();
    GameObject* floor = Floor();
    PhysicMaterial fm;
    // The floor changes nothing but its combine mode, so the ball's bounciness always meets a 0.
    fm.bounceCombine = c.floorCombine;
    floor->GetComponent<BoxCollider>()->SetMaterial(fm);
    GameObject* ball = Ball("Ball", {0, 2.5f, 0}, 0.5f, Kind::Dynamic);
    PhysicMaterial bm;
    bm.bounciness = c.ballBounce;
    bm.bounceCombine = c.ballCombine;
    ball->GetComponent<SphereCollider>()->SetMaterial(bm);
    const float top = HighestAfterFirstContact(ball);
    EXPECT_GE(top, c.minRise);
    EXPECT_LE(top, c.maxRise);
}

// The rise is about e² times the 2-unit drop. Average of 1 and 0 gives e = 0.5 and a rise of 0.5;
// Maximum gives e = 1 and about 2. Minimum and Multiply both give 0, and since Average would have
// given 0.5, those rows show that they win over it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bounce,
    ::testing::Values(BounceCase{"NoBounce", 0, C::Average, C::Average, 0, 0.05f},
                      BounceCase{"AverageHalves", 1, C::Average, C::Average, 0.3f, 0.8f},
                      BounceCase{"MaximumWins", 1, C::Maximum, C::Average, 1.6f, 2.1f},
                      BounceCase{"MinimumOverAverage", 1, C::Minimum, C::Average, 0, 0.05f},
                      BounceCase{"FloorMultiplyOverBallAverage", 1, C::Average, C::Multiply, 0,
                                 0.05f}),
    ByName());

// The two ways of handing over the material: to a disabled collider on the ball itself, or to one
// on a child object when the body already has a collider.
enum class Given { WhileDisabled, OnTheSecondColliderOfABody };

class BouncyMaterial : public BounceTest, public ::testing::WithParamInterface<Given> {};

// Colliders of the default material meet without the material callback; a material given any
// other way than on a collider already in the world must still reach every contact.
TEST_P(BouncyMaterial, CountsHoweverItIsGiven) {
    Floor();
    PhysicMaterial bouncy;
    bouncy.bounciness = 1;
    bouncy.bounceCombine = C::Maximum;
    // Built by hand, because the order in which body, colliders and material are added is what is
    // being tested.
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 2.5f, 0});
    ball->AddComponent<Rigidbody>();
    GameObject* holder = ball;
    if (GetParam() == Given::OnTheSecondColliderOfABody) {
        auto* head = ball->AddComponent<SphereCollider>();  // default material, first in the body
        // A small sphere 1 unit above the ball's centre, clear of the floor, so the bounce comes
        // from the second collider alone.
        head->SetRadius(0.1f);
        head->SetCenter({0, 1, 0});
        holder = GameObject::Create("Foot");
        holder->transform()->SetParent(ball->transform(), false);
    }
    auto* sphere = holder->AddComponent<SphereCollider>();
    sphere->SetEnabled(false);
    sphere->SetMaterial(bouncy);  // out of the world: it takes the material as it goes back in
    sphere->SetEnabled(true);
    // With Maximum and a bounciness of 1 the ideal rise is the full 2-unit drop. Had the material
    // been lost, the ball would hardly leave the floor.
    EXPECT_GE(HighestAfterFirstContact(ball), 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BouncyMaterial,
                         ::testing::Values(Given::WhileDisabled, Given::OnTheSecondColliderOfABody),
                         [](const auto& tp) {
                             return tp.param == Given::WhileDisabled ? "WhileDisabled"
                                                                     : "OnTheSecondColliderOfABody";
                         });

TEST_F(PhysicsTest, ABodyThatDetectsNoCollisionsFallsThroughAndIsNotHitByRays) {
    Floor();
    GameObject* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, Kind::Dynamic);
    auto* rb = ball->GetComponent<Rigidbody>();
    Step(5);
    // The ray ends at y = 0.8, short of the floor, and the ball's top is at 1. This first hit
    // proves that the miss after the switch is due to the switch.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down, 4.2f));
    rb->SetDetectCollisions(false);
    // Queries follow the change at once, without a step in between.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down, 4.2f));
    Step(30);
    EXPECT_LT(ball->transform()->position().y, -0.5f);
}

TEST_F(PhysicsTest, DebugDrawOutlinesTheShapes) {
    struct Lines final : PhysicsDebugDraw {
        int count = 0;
        // Counts the lines and ignores where they go; the test cares just that outlines are drawn.
        void Line(const Vector3&, const Vector3&, const Color&) override { ++count; }
    } lines;
    Floor();
    Ball("Ball", {0, 0.5f, 0}, 0.5f, Kind::Dynamic);
    Step();
    physics_.DebugDraw(lines);
    // A box has 12 edges, so the bound asks for more than the outline of the floor alone.
    EXPECT_GT(lines.count, 12);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

/// Destroys another object at once when its own contact ends.
class DestroyOnExit final : public Component {
public:
    // Not owned by this component. It is cleared after use, so a later exit cannot destroy the
    // same object twice.
    GameObject* victim = nullptr;
    void OnCollisionExit(const Collision&) override {
        if (victim) DestroyImmediate(victim), victim = nullptr;
    }
};

TEST_F(PhysicsTest, ExitHooksThatDestroyOtherTouchingObjectsAreSafe) {
    GameObject* floor = Floor();
    // The balls are 2 apart with radius 0.5, so they touch the floor but not each other, and the
    // floor has exactly two contacts.
    GameObject* a = Ball("A", {-1, 0.5f, 0}, 0.5f, Kind::Dynamic);
    GameObject* b = Ball("B", {1, 0.5f, 0}, 0.5f, Kind::Dynamic);
    auto* floorLog = floor->AddComponent<HookLog>();
    a->AddComponent<DestroyOnExit>()->victim = b;
    Step(5);
    ASSERT_EQ(floorLog->Count("CollisionEnter"), 2);
    // A hears its exit and destroys B at once: B's exit, still due, is dropped rather than name a
    // destroyed collider.
    floor->SetActive(false);
    // Just A's exit is heard by the floor.
    EXPECT_EQ(floorLog->Count("CollisionExit"), 1);
    // In five steps without a floor, A falls by about 0.06. It still overlaps the floor when that
    // comes back, so the contact begins anew.
    Step(5);
    floor->SetActive(true);
    Step(2);
    EXPECT_EQ(floorLog->Count("CollisionEnter"), 3);  // A again; B is gone
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, CollidersMoveBetweenStaticAndABodyAsBodiesComeAndGo) {
    Floor();
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 3, 0});
    auto* box = crate->AddComponent<BoxCollider>();  // static at first
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    Step(10);
    // An object without a body stays in the air; gravity does not act on a lone collider.
    EXPECT_EQ(crate->transform()->position().y, 3);
    auto* rb = crate->AddComponent<Rigidbody>();  // the collider joins the new body
    // Adding the body after the collider must move the existing collider over to it, not leave it
    // static.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Step(100);
    // The box has come to rest on its half height of 0.5, which shows that the collider now moves
    // with the body.
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
    DestroyImmediate(rb);  // static again, where the body left it
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // Removing the body must not take the collider out of the world with it.
    EXPECT_TRUE(box->isSimulated());
    crate->transform()->SetPosition({0, 3, 0});
    Step(10);
    EXPECT_EQ(crate->transform()->position().y, 3);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down, hit));
    // The ray proves that the collider followed the transform as a static one: its top is at 3 +
    // 0.5.
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// ---- Who hears a contact ---------------------------------------------------------------------

/// Counts every contact hook it is called with, whatever its type is declared to have.
class ContactSpy final : public Component {
public:
    // Reading a hook that never came through operator[] adds an entry of 0, so the test can
    // compare counts without looking for the key first.
    std::map<std::string, int> calls;
    void OnTriggerEnter(Collider*) override { ++calls["TriggerEnter"]; }
    void OnTriggerStay(Collider*) override { ++calls["TriggerStay"]; }
    void OnTriggerExit(Collider*) override { ++calls["TriggerExit"]; }
    void OnCollisionEnter(const Collision&) override { ++calls["CollisionEnter"]; }
    void OnCollisionStay(const Collision&) override { ++calls["CollisionStay"]; }
    void OnCollisionExit(const Collision&) override { ++calls["CollisionExit"]; }
};

struct HearCase {
    const char* name;
    uint32_t hooks;  ///< the hooks the spy is attached as having
    bool enabled;
    bool trigger;  ///< the floor is a trigger
};

class ContactHooks : public PhysicsTest, public ::testing::WithParamInterface<HearCase> {};

// A spy attached as having only some hooks hears exactly those, as often as a full log beside it
// hears them; enabled or not.
TEST_P(ContactHooks, GoOnlyToComponentsThatHaveThem) {
    const HearCase& c = GetParam();
    GameObject* floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static, c.trigger);
    GameObject* ball = Ball("Ball", {0, 0.45f, 0}, 0.5f, Kind::Dynamic);
    ball->GetComponent<Rigidbody>()->SetUseGravity(!c.trigger);
    auto* log = ball->AddComponent<HookLog>();
    // Attached by hand with an explicit hook mask, so what the spy is said to have can differ from
    // the functions it really overrides. A call for a hook outside the mask therefore shows up in
    // its counts.
    auto* spy = new ContactSpy();
    ball->Attach(spy, c.hooks);
    spy->SetEnabled(c.enabled);
    Step(10);
    // Switching off the floor ends the contact, so the exit hooks are covered as well.
    floor->SetActive(false);  // every contact ends
    const std::pair<const char*, uint32_t> hooks[] = {
        {"TriggerEnter", kHookTriggerEnter},   {"TriggerStay", kHookTriggerStay},
        {"TriggerExit", kHookTriggerExit},     {"CollisionEnter", kHookCollisionEnter},
        {"CollisionStay", kHookCollisionStay}, {"CollisionExit", kHookCollisionExit}};
    // Makes sure there was a contact at all; without one, the counts would match at zero and prove
    // nothing.
    ASSERT_GT(log->Count(c.trigger ? "TriggerStay" : "CollisionStay"), 0);
    for (const auto& [hook, bit] : hooks)
        EXPECT_EQ(spy->calls[hook], (c.hooks & bit) ? log->Count(hook) : 0) << hook;
}

// Covers empty, full and partial masks, a mask of frame hooks, disabled spies, and collision hooks
// on a trigger contact, where the spy has hooks but must hear nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContactHooks,
    ::testing::Values(HearCase{"None", 0, true, false},
                      HearCase{"AllCollisionHooks", kCollisionHooks, true, false},
                      HearCase{"AllCollisionHooksWhileDisabled", kCollisionHooks, false, false},
                      HearCase{"CollisionEnterOnly", kHookCollisionEnter, true, false},
                      HearCase{"CollisionStayAndExit", kHookCollisionStay | kHookCollisionExit,
                               true, false},
                      HearCase{"FrameHooksOnly", kHookUpdate | kHookFixedUpdate, true, false},
                      HearCase{"AllTriggerHooksWhileDisabled", kTriggerHooks, false, true},
                      HearCase{"TriggerExitOnly", kHookTriggerExit, true, true},
                      HearCase{"CollisionHooksOnATriggerPass", kCollisionHooks, true, true}),
    ByName());

TEST_F(PhysicsTest, OneSideHearingGetsTheWholeCollision) {
    // Only the body's object listens, to stays alone; the collider is on a child object.
    Floor();
    // The foot's centre is at 0.2 with radius 0.25, so it overlaps the floor by 0.05 from the
    // start.
    GameObject* body = BodyOnAFoot({0, 0.7f, 0}).body;
    // Overrides the stay hook alone, so neither an enter nor an exit listener exists on either
    // side of the contact.
    struct StayLog final : Component {
        std::vector<int> contacts;
        std::vector<Vector3> normals;
        void OnCollisionStay(const Collision& c) override {
            contacts.push_back(c.contactCount());
            // The normal is read just when there is a contact point, so a stay without any is
            // caught by the count check below instead of reading past the end.
            if (c.contactCount() > 0) normals.push_back(c.GetContact(0).normal);
        }
    };
    auto* stays = body->AddComponent<StayLog>();
    Step(30);
    ASSERT_GT(stays->contacts.size(), 10u);
    for (int n : stays->contacts) EXPECT_GE(n, 1);
    EXPECT_NEAR(stays->normals.back().y, 1, 1e-3f) << "from the floor towards the body";
}

/// Adds a hook log to another object when its own contact begins.
class AddsLogOnEnter final : public Component {
public:
    GameObject* target = nullptr;
    HookLog* added = nullptr;
    void OnCollisionEnter(const Collision&) override {
        // Adds a component to the other side while contact hooks are being delivered, so the
        // delivery has to cope with its listeners changing. The check keeps a second enter from
        // adding another log.
        if (!added) added = target->AddComponent<HookLog>();
    }
};

TEST_F(PhysicsTest, AComponentAddedByAContactHookHearsFromTheNextStepWithContacts) {
    GameObject* floor = Floor();
    // The ball starts 0.1 above the floor and lands after about 7 steps, which leaves over ten for
    // the new log to hear stays.
    GameObject* ball = Ball("Ball", {0, 0.6f, 0}, 0.5f, Kind::Dynamic);
    auto* adder = ball->AddComponent<AddsLogOnEnter>();
    adder->target = floor;  // the floor hears nothing until then
    Step(20);
    ASSERT_NE(adder->added, nullptr);
    EXPECT_EQ(adder->added->Count("CollisionEnter"), 0) << "the pair began before it joined";
    EXPECT_GT(adder->added->Count("CollisionStay"), 5);
    // The floor had no listener when the pair began, yet the stays it hears later must still come
    // with their contact points.
    for (const HookLog::Entry& e : adder->added->entries) EXPECT_GE(e.contacts, 1);
}

// ---- Pairs that can and cannot meet
// --------------------------------------------------------------

struct SwitchCase {
    const char* name;
    Kind floor;
    // The box starts as this kind and is switched to the other one.
    bool boxStartsKinematic;
    const char* expected;  ///< the one hook the box hears after its switch
};

class KinematicSwitch : public ContactsTest, public ::testing::WithParamInterface<SwitchCase> {};

// Pairs that can never touch are kept out of the broadphase; a body that stops or starts being
// kinematic while overlapping another object meets it (or leaves it) at once.
TEST_P(KinematicSwitch, StartsOrEndsTheContactItMakesPossible) {
    const SwitchCase& c = GetParam();
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, c.floor);
    // The box overlaps the floor by 0.05 all the time, so the switch of kind is what makes the
    // contact possible or impossible.
    GameObject* box = Box("Box", {0, 0.45f, 0}, {1, 1, 1},
                          c.boxStartsKinematic ? Kind::Kinematic : Kind::Dynamic);
    box->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* log = box->AddComponent<HookLog>();
    Step(3);
    // The test compares with the count before the switch, so hooks from the first three steps do
    // not blur the result.
    const int before = log->Count(c.expected);
    box->GetComponent<Rigidbody>()->SetIsKinematic(!c.boxStartsKinematic);
    Step(2);
    EXPECT_EQ(log->Count(c.expected) - before, 1);
}

// Two rows start with a pair that raises nothing, kinematic on static and kinematic on kinematic,
// and turn the box dynamic, so a pair kept apart has to be found again. The third goes the other
// way and must end a contact that was in progress.
INSTANTIATE_TEST_SUITE_P(Cases, KinematicSwitch,
                         ::testing::Values(SwitchCase{"KinematicOnStaticTurnsDynamic", Kind::Static,
                                                      true, "CollisionEnter"},
                                           SwitchCase{"KinematicOnKinematicTurnsDynamic",
                                                      Kind::Kinematic, true, "CollisionEnter"},
                                           SwitchCase{"DynamicOnStaticTurnsKinematic", Kind::Static,
                                                      false, "CollisionExit"}),
                         ByName());

enum class Rule { LayerPairIgnored, MovedToAnIgnoredLayer, DetectionOff };

struct RuleCase {
    const char* name;
    Rule rule;
    bool viaAttachedTrigger;  ///< the ball meets the floor through a trigger on a child object
    // Static unless a row says otherwise; one row uses a kinematic floor.
    Kind floor = Kind::Static;
};

class LayerRules : public ContactsTest, public ::testing::WithParamInterface<RuleCase> {};

// The layer matrix, an object's layer and detectCollisions may change while a pair touches: the
// contact ends at the next step and begins again once the change is undone.
TEST_P(LayerRules, EndAndRestartATouchingPairAtOnce) {
    const RuleCase& c = GetParam();
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, c.floor);
    GameObject* ball = Ball("Ball", {0, 0.45f, 0}, 0.5f, Kind::Dynamic, 8);
    auto* rb = ball->GetComponent<Rigidbody>();
    GameObject* listener = ball;
    if (c.viaAttachedTrigger) {
        listener = GameObject::Create("Sensor");
        // The sensor needs the layer set on itself, because the rules below look at the layer of
        // the object that holds the collider.
        listener->SetLayer(8);
        listener->transform()->SetParent(ball->transform(), false);
        auto* sensor = listener->AddComponent<SphereCollider>();
        // Larger than the ball's own 0.5, so the sensor reaches deeper into the floor than the
        // solid ball around the same centre. The log sits on the sensor's object, where the
        // trigger hooks arrive.
        sensor->SetRadius(0.6f);
        sensor->SetIsTrigger(true);
    }
    auto* log = listener->AddComponent<HookLog>();
    const char* enter = c.viaAttachedTrigger ? "TriggerEnter" : "CollisionEnter";
    const char* exit = c.viaAttachedTrigger ? "TriggerExit" : "CollisionExit";
    // Ignored from the start, so that moving the listener to layer 9 is enough to break its
    // contact with the floor on layer 0.
    Physics::IgnoreLayerCollision(9, 0);
    // Calling it with true puts the rule under test into effect, and with false takes it back.
    auto apply = [&](bool on) {
        switch (c.rule) {
            case Rule::LayerPairIgnored:
                Physics::IgnoreLayerCollision(8, 0, on);
                break;
            case Rule::MovedToAnIgnoredLayer:
                // The listener is moved and not always the ball: in the trigger rows it is the
                // child object whose contact has to end.
                listener->SetLayer(on ? 9 : 8);
                break;
            case Rule::DetectionOff:
                // Set on the body, so it has to cover the solid ball and also the sensor attached
                // to it.
                rb->SetDetectCollisions(!on);
                break;
        }
    };
    Step(3);
    ASSERT_EQ(log->Count(enter), 1);
    apply(true);
    // A single step is all that either change gets, so an exit or enter that comes a step late
    // fails.
    Step();
    EXPECT_EQ(log->Count(exit), 1);
    apply(false);
    Step();
    // A second enter shows that the pair was really restarted and that undoing the rule alone is
    // enough, with nothing moved.
    EXPECT_EQ(log->Count(enter), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerRules,
    ::testing::Values(RuleCase{"LayerPairIgnored", Rule::LayerPairIgnored, false},
                      RuleCase{"LayerPairIgnoredOnAKinematicFloor", Rule::LayerPairIgnored, false,
                               Kind::Kinematic},
                      RuleCase{"MovedToAnIgnoredLayer", Rule::MovedToAnIgnoredLayer, false},
                      RuleCase{"DetectionOff", Rule::DetectionOff, false},
                      RuleCase{"TriggerLayerPairIgnored", Rule::LayerPairIgnored, true},
                      RuleCase{"TriggerMovedToAnIgnoredLayer", Rule::MovedToAnIgnoredLayer, true},
                      RuleCase{"TriggerOfABodyDetectingNothing", Rule::DetectionOff, true}),
    ByName());

}  // namespace
}  // namespace physics_test
