// Bodies: the integrator against its closed form, forces, freezes, kinematic bodies, teleports
// and mesh colliders.

#include <cmath>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// The expected positions and speeds below are computed with this step, so it has to equal the time
// one Step() advances.
constexpr float kDt = 0.02f;

struct FallCase {
    const char* name;
    float gravity;
    Vector3 startVelocity;
    float drag;
    bool useGravity;
    int steps;
};

class FreeFall : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

// Bullet integrates semi-implicitly: drag, then v += g·dt, then x += v·dt. Without drag that is
// v_n = v0 + g·n·dt and x_n = x0 + v0·n·dt + g·dt²·n(n+1)/2.
TEST_P(FreeFall, MatchesTheIntegratorsClosedForm) {
    const FallCase& c = GetParam();
    // Gravity must be set before the first step, since the closed form takes it as constant
    // through the run.
    physics_.SetGravity({0, c.gravity, 0});
    // There is no floor, and the ball starts high up, so no contact disturbs the motion.
    GameObject* ball = Ball("Ball", {0, 100, 0}, 0.5f, Kind::Dynamic);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetDrag(c.drag);
    rb->SetUseGravity(c.useGravity);
    rb->SetVelocity(c.startVelocity);
    Step(c.steps);

    // With gravity switched off for the body, the scene's gravity must have no effect on it at
    // all.
    const float g = c.useGravity ? c.gravity : 0.0f;
    Vector3 v = c.startVelocity, x{0, 100, 0};
    if (c.drag == 0) {
        const float n = static_cast<float>(c.steps);
        // EarthFromRest, 50 steps: the speed is -9.81 · 50 · 0.02 = -9.81, and the fall is 9.81 ·
        // 0.0004 · 50 · 51 / 2 ≈ 5.003. The continuous formula would give 4.905, which is outside
        // the tolerance, so this does test the integrator's own sum.
        v = c.startVelocity + Vector3(0, g * n * kDt, 0);
        x = Vector3(0, 100, 0) + c.startVelocity * (n * kDt) +
            Vector3(0, g * kDt * kDt * n * (n + 1) / 2, 0);
    } else {
        // With drag the same update is repeated step by step. The order matters: the old speed is
        // damped first and gravity added after, undamped. In the first step, vx goes from 5 to 5 /
        // 1.04 ≈ 4.808, and the position already uses that new speed.
        for (int i = 0; i < c.steps; ++i) {
            v = v / (1 + c.drag * kDt) + Vector3(0, g * kDt, 0);
            x += v * kDt;
        }
    }
    EXPECT_NEAR(rb->velocity().x, v.x, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, v.y, 2e-3f);
    EXPECT_NEAR(ball->transform()->position().x, x.x, 2e-3f);
    EXPECT_NEAR(ball->transform()->position().y, x.y, 5e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeFall,
    ::testing::Values(FallCase{"EarthFromRest", -9.81f, {}, 0, true, 50},
                      FallCase{"StageGravityThrownUp", -9.8f, {2, 10, 0}, 0, true, 100},
                      FallCase{"NoGravityKeepsVelocity", -9.81f, {1, 3, 0}, 0, false, 30},
                      FallCase{"DragSlowsAsTheBigEngines", -9.81f, {5, 0, 0}, 2.0f, true, 60}),
    ByName());

struct ForceCase {
    const char* name;
    ForceMode mode;
    float amount;
    float expectedSpeed;  // after one step, mass 2 kg
};

// Each case checks one force mode on a body of mass 2 without gravity, so the force is the one
// thing that changes the speed.
class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirRule) {
    const ForceCase& c = GetParam();
    physics_.SetGravity({});
    auto* rb = Ball("Ball", {}, 0.5f, Kind::Dynamic)->GetComponent<Rigidbody>();
    // A mass other than 1 is needed to tell the modes apart: with mass 1, Force and Acceleration
    // would give the same speed, as would Impulse and VelocityChange.
    rb->SetMass(2);
    rb->AddForce({c.amount, 0, 0}, c.mode);
    Step();
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f);
    Step();  // forces last one step; impulses do not repeat
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f);
}

// Two modes divide by the mass and two multiply by the step time. An amount of 10 gives 10 / 2 ·
// 0.02 = 0.1 for Force, 10 · 0.02 = 0.2 for Acceleration, 10 / 2 = 5 for Impulse and 10 for
// VelocityChange.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForceModes,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 10, 10 / 2.0f * kDt},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 10, 10 * kDt},
                      ForceCase{"Impulse", ForceMode::Impulse, 10, 5},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 10, 10}),
    ByName());

TEST_F(PhysicsTest, ForceAtAnOffsetPointAlsoTurns) {
    physics_.SetGravity({});
    auto* rb = Box("Box", {}, {1, 1, 1}, Kind::Dynamic)->GetComponent<Rigidbody>();
    // The turning impulse is offset × impulse = (1, 0, 0) × (0, 0, 10) = (0, -10, 0), which gives
    // the negative y spin checked below. The box sits unrotated at the origin, so the point is the
    // same in local and world space.
    rb->AddForceAtPosition({0, 0, 10}, {1, 0, 0}, ForceMode::Impulse);
    Step();
    EXPECT_GT(rb->velocity().z, 0);
    EXPECT_LT(rb->angularVelocity().y, 0);  // +z push at +x turns about −y
}

struct FreezeCase {
    const char* name;
    // A combination of kFreeze bits, tested below with masks.
    int freeze;
};

class Freezes : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(Freezes, HoldTheFrozenAxes) {
    const int f = GetParam().freeze;
    GameObject* box = Box("Box", {0, 10, 0}, {1, 1, 1}, Kind::Dynamic);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetConstraints(f);
    // Each axis gets its own nonzero linear and angular speed, so an axis that stays put does so
    // because it is frozen and not because nothing pushed it.
    rb->SetVelocity({1, 2, 3});
    rb->SetAngularVelocity({1, 2, 3});
    Step(40);
    Vector3 p = box->transform()->position();
    // Forward and up together fix an orientation: if neither has moved, the box has not turned
    // about any axis.
    Vector3 e = box->transform()->rotation() * Vector3::forward;
    Vector3 u = box->transform()->rotation() * Vector3::up;
    // The comparison is exact and works both ways: a frozen axis must keep its starting value to
    // the last bit, and a free one must have left it.
    EXPECT_EQ(p.x == 0, (f & kFreezePositionX) != 0);
    EXPECT_EQ(p.y == 10, (f & kFreezePositionY) != 0);
    EXPECT_EQ(p.z == 0, (f & kFreezePositionZ) != 0);
    // Three situations: with all rotation bits set the box must not turn, with some of them set it
    // must still turn about the free axis, and with none set the rotation is not checked.
    if ((f & kFreezeRotation) == kFreezeRotation) {
        EXPECT_NEAR(e.z, 1, 1e-5f);
        EXPECT_NEAR(u.y, 1, 1e-5f);
    } else if (f & kFreezeRotation) {
        // One of the two directions moving is enough. With x and y frozen the box spins about z,
        // which leaves forward in place and moves just up.
        EXPECT_FALSE(e.z > 0.99999f && u.y > 0.99999f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Freezes,
    ::testing::Values(FreezeCase{"Nothing", kFreezeNone}, FreezeCase{"PositionY", kFreezePositionY},
                      FreezeCase{"PositionXZ", kFreezePositionX | kFreezePositionZ},
                      FreezeCase{"RotationXY", kFreezeRotationX | kFreezeRotationY},
                      FreezeCase{"Rotation", kFreezeRotation}, FreezeCase{"All", kFreezeAll}),
    ByName());

struct PushCase {
    const char* name;
    bool useMovePosition;
};

class KinematicPush : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(KinematicPush, MovesDynamicBodiesOutOfItsWayAndKeepsItsPath) {
    Floor();
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    // At height 0.6 the pusher's underside is 0.1 above the ground, so it meets the crate without
    // scraping along the floor.
    GameObject* pusher = Box("Pusher", {-3, 0.6f, 0}, {1, 1, 1}, Kind::Kinematic);
    Step(10);
    // 100 moves of 0.05 take the pusher from x = -3 to 2. It reaches the crate at x = -1, on move
    // 40. Each position is computed from i rather than added up, so rounding does not build up
    // before the exact check at the end.
    for (int i = 1; i <= 100; ++i) {
        Vector3 p{-3.0f + 0.05f * static_cast<float>(i), 0.6f, 0};
        if (GetParam().useMovePosition)
            pusher->GetComponent<Rigidbody>()->MovePosition(p);
        else
            pusher->transform()->SetPosition(p);
        Step();
    }
    EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-4f);
    // The pusher's front face ends at 2.5, so a crate that had stayed behind or been passed
    // through would be left short of this bound.
    EXPECT_GT(crate->transform()->position().x, 2.4f);  // pushed ahead of the pusher
}

INSTANTIATE_TEST_SUITE_P(Cases, KinematicPush,
                         ::testing::Values(PushCase{"ByTransform", false},
                                           PushCase{"ByMovePosition", true}),
                         ByName());

TEST_F(PhysicsTest, SwitchingKinematicKeepsThePoseAndStartsAtRest) {
    GameObject* box = Box("Box", {0, 5, 0}, {1, 1, 1}, Kind::Dynamic);
    auto* rb = box->GetComponent<Rigidbody>();
    // The box falls and spins at the moment of the switch, so both position and rotation have
    // something to lose.
    rb->SetAngularVelocity({0, 3, 0});
    Step(20);
    Vector3 p = box->transform()->position();
    Quaternion q = box->transform()->rotation();
    rb->SetIsKinematic(true);
    Step(20);
    EXPECT_EQ(box->transform()->position(), p);
    EXPECT_TRUE(box->transform()->rotation() == q);
    rb->SetIsKinematic(false);
    // The speed gained in the 20 falling steps must not come back when the body turns dynamic
    // again.
    EXPECT_EQ(rb->velocity(), Vector3::zero);
    Step();
    // From rest, one step falls g·dt² = 9.81 · 0.0004 ≈ 0.0039. A leftover speed would show as a
    // much larger drop.
    EXPECT_NEAR(box->transform()->position().y, p.y - 9.81f * kDt * kDt, 1e-4f);
}

TEST_F(PhysicsTest, GameCodeMovingADynamicBodyTeleportsItKeepingItsVelocity) {
    physics_.SetGravity({});
    GameObject* ball = Ball("Ball", {}, 0.5f, Kind::Dynamic);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity({1, 0, 0});
    Step();
    ball->transform()->SetPosition({10, 10, 10});
    Step();
    // The new position is taken over before the step integrates, so the ball also covers its own 1
    // · 0.02 in that step and ends at 10.02.
    EXPECT_NEAR(ball->transform()->position().x, 10 + kDt, 1e-5f);
    EXPECT_NEAR(rb->position().y, 10, 1e-5f);
    EXPECT_EQ(rb->velocity(), Vector3(1, 0, 0));
}

TEST_F(PhysicsTest, GravitySetAtRunTimeReachesSleepingBodies) {
    Floor();
    GameObject* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, Kind::Dynamic);
    // Four seconds of rest let the ball fall asleep. The assertion after it makes sure the test
    // really starts from a sleeping body.
    Step(200);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    // A sleeping body is not integrated, so the new gravity has no effect unless the change also
    // wakes it. Pointing it upwards makes the result plain: 20 steps lift the ball by about 0.82,
    // from 0.5 to 1.32.
    Physics::SetGravity({0, 9.81f, 0});
    Step(20);
    EXPECT_GT(ball->transform()->position().y, 1.0f);
}

struct MeshCase {
    const char* name;
    std::vector<Vector3> vertices;
    // Indices into vertices, three for each triangle.
    std::vector<int> triangles;
    bool inflate;
};

class ConvexMesh : public PhysicsTest, public ::testing::WithParamInterface<MeshCase> {};

TEST_P(ConvexMesh, CollidesAndComesToRestOnTheFloor) {
    const MeshCase& c = GetParam();
    Floor();
    GameObject* piece = GameObject::Create("Piece");
    piece->transform()->SetPosition({0, 2, 0});
    // A tiny mass is a hard case for the solver, yet the piece must neither sink through the floor
    // nor be thrown off it.
    piece->AddComponent<Rigidbody>()->SetMass(0.00001f);  // as light as a glass splinter
    auto* mesh = piece->AddComponent<MeshCollider>();
    mesh->SetConvex(true);
    mesh->SetInflateMesh(c.inflate);
    mesh->SetSkinWidth(0.02f);
    // The mesh is given last, after convexity, inflation and skin width, so those settings have to
    // be in effect for the shape built from it.
    mesh->SetMesh(c.vertices, c.triangles);
    auto* log = piece->AddComponent<HookLog>();
    Step(150);
    // Exactly one enter in 150 steps means the piece did not lose and regain its contact while
    // settling.
    EXPECT_EQ(log->Count("CollisionEnter"), 1);
    float y = piece->transform()->position().y;
    // The object's origin is one of the mesh's corners, so the resting height depends on how the
    // piece lands. The bounds leave room for that and still rule out falling through.
    EXPECT_GT(y, -0.05f);
    EXPECT_LT(y, 1.0f);
    EXPECT_LT(piece->GetComponent<Rigidbody>()->velocity().magnitude(), 0.1f);
}

// The flat triangle has no volume of its own, so it is the case that asks for inflation.
INSTANTIATE_TEST_SUITE_P(Cases, ConvexMesh,
                         ::testing::Values(MeshCase{"Tetrahedron",
                                                    {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                                    {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3},
                                                    false},
                                           MeshCase{"SingleTriangleInflated",
                                                    {{0, 0, 0}, {0.3f, 0, 0}, {0, 0, 0.3f}},
                                                    {0, 1, 2},
                                                    true}),
                         ByName());

TEST_F(PhysicsTest, TriangleMeshFloorHoldsABall) {
    GameObject* ground = GameObject::Create("Ground");
    auto* mesh = ground->AddComponent<MeshCollider>();
    std::vector<Vector3> v{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // The winding decides which way the faces point: for 0, 2, 1 the cross product of the edges
    // (10, 0, 10) and (10, 0, 0) is +y, and the second triangle gives the same. Keep this order
    // when changing the quad.
    std::vector<int> t{0, 2, 1, 0, 3, 2};
    mesh->SetMesh(v, t);
    GameObject* ball = Ball("Ball", {0, 2, 0}, 0.5f, Kind::Dynamic);
    Step(150);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, ABodyTurnsAboutTheCentreOfMassItIsGiven) {
    physics_.SetGravity({});
    GameObject* box = Box("Box", {0, 5, 0}, {2, 0.5f, 0.5f}, Kind::Dynamic);
    auto* rb = box->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->centerOfMass(), Vector3::zero);  // from the collider
    rb->SetCenterOfMass({0.8f, 0, 0});
    // The centre is given in the body's own space: 0.8 along x from an object at (0, 5, 0) is
    // (0.8, 5, 0) in the world.
    EXPECT_EQ(rb->worldCenterOfMass(), Vector3(0.8f, 5, 0));
    rb->SetAngularVelocity({0, 2, 0});
    Step(40);
    // With no gravity or contacts the centre of mass must stay where it is, while the object's
    // origin moves around it at a constant distance of 0.8.
    EXPECT_NEAR((rb->worldCenterOfMass() - Vector3(0.8f, 5, 0)).magnitude(), 0, 1e-3f);
    Vector3 origin = box->transform()->position();
    EXPECT_NEAR((origin - Vector3(0.8f, 5, 0)).magnitude(), 0.8f, 1e-3f);  // circles the centre
    // 40 steps at 2 rad/s turn the box by up to 1.6 rad, which carries the origin well over 0.5
    // from its start. Without this check a box that never turned would pass.
    EXPECT_GT((origin - Vector3(0, 5, 0)).magnitude(), 0.5f);
}

TEST_F(PhysicsTest, AngularVelocityIsCappedAtTheBodysMaximum) {
    physics_.SetGravity({});
    auto* rb = Ball("Ball", {}, 0.5f, Kind::Dynamic)->GetComponent<Rigidbody>();
    // VelocityChange ignores the body's inertia and asks for 100 rad/s outright, far above either
    // limit.
    rb->AddTorque({0, 100, 0}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7.0f, 1e-3f);  // the default cap
    rb->SetMaxAngularVelocity(50);
    rb->AddTorque({0, 100, 0}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 50.0f, 1e-2f);
}

TEST_F(PhysicsTest, GameCodeMovingAStaticColliderMovesItAndWakesWhatItHits) {
    Floor();
    GameObject* wall = Box("Wall", {-3, 1, 0}, {0.5f, 2, 2}, Kind::Static);
    GameObject* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, Kind::Dynamic);
    Step(200);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    for (int i = 1; i <= 60; ++i) {
        // The static wall is moved through its transform alone. Its front face, 0.25 ahead of the
        // centre, reaches the sleeping ball's near side at x = -0.5 on move 45, and the ball has
        // to wake up then.
        wall->transform()->SetPosition({-3.0f + 0.05f * static_cast<float>(i), 1, 0});
        Step();
    }
    RaycastHit hit;
    // At height 1.5 the ray passes above the ball, whose top is at 1, so it can just meet the
    // wall. The wall ends centred at x = 0, with its near face at -0.25.
    ASSERT_TRUE(Physics::Raycast({-5, 1.5f, 0}, Vector3::right, hit, 10));
    EXPECT_EQ(hit.collider->name(), "Wall");
    EXPECT_NEAR(hit.point.x, -0.25f, 1e-3f);
    EXPECT_GT(ball->transform()->position().x, 0.2f);  // shoved along
}

}  // namespace
}  // namespace physics_test
