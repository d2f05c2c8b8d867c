// Joints: a hinge pendulum against its period, limits of every joint kind, motors, breaking, and
// the joint's life with its bodies.

#include <cmath>

#include "engine/math/Mathf.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

constexpr float kDt = 0.02f;

/// A small ball hanging `length` below a pivot at (0, 10, 0), on a hinge about +Z to the world.
struct Pendulum {
    GameObject* bob;
    Rigidbody* body;
    HingeJoint* hinge;
};

Pendulum MakePendulum(float length, float startDegrees, float radius = 0.05f) {
    const Vector3 pivot{0, 10, 0};
    float a = startDegrees * Mathf::Deg2Rad;
    GameObject* bob = GameObject::Create("Bob");
    bob->transform()->SetPosition(pivot + Vector3(std::sin(a), -std::cos(a), 0) * length);
    auto* rb = bob->AddComponent<Rigidbody>();
    rb->SetAngularDrag(0);
    bob->AddComponent<SphereCollider>()->SetRadius(radius);
    auto* hinge = bob->AddComponent<HingeJoint>();
    hinge->SetAxis({0, 0, 1});
    hinge->SetAnchor(bob->transform()->InverseTransformPoint(pivot));
    return {bob, rb, hinge};
}

class PendulumPeriod : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(PendulumPeriod, MatchesTheSmallSwingFormula) {
    const float length = GetParam();
    const float r = 0.05f;
    Pendulum p = MakePendulum(length, 4.0f, r);
    // A ball on a rod: T = 2π·sqrt((I + m·L²) / (m·g·L)), I = 2/5·m·r².
    const double expected = 2 * M_PI * std::sqrt((0.4 * r * r + length * length) / (9.81 * length));
    std::vector<double> crossings;
    float prevX = p.bob->transform()->position().x;
    for (int i = 1; i <= 1500 && crossings.size() < 7; ++i) {
        Step();
        float x = p.bob->transform()->position().x;
        if ((prevX > 0) != (x > 0))  // through the bottom, between two steps
            crossings.push_back((i - 1 + prevX / (prevX - x)) * kDt);
        prevX = x;
    }
    ASSERT_EQ(crossings.size(), 7u);
    double period = (crossings.back() - crossings.front()) / 3.0;
    EXPECT_NEAR(period, expected, expected * 0.015);
    // The rod keeps its length.
    EXPECT_NEAR((p.bob->transform()->position() - Vector3(0, 10, 0)).magnitude(), length, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PendulumPeriod, ::testing::Values(0.5f, 1.0f, 2.5f));

enum class JointType { Hinge, Configurable, Character };

struct LimitCase {
    const char* name;
    JointType type;
    float side;      // +1: the bob starts level on +X and falls clockwise, −1 on −X
    float expected;  // degrees: the limit it should stop at
};

class JointLimit : public PhysicsTest, public ::testing::WithParamInterface<LimitCase> {};

// A rod hinged at one end starts level beside the pivot and falls; its turn about +Z must stop
// at the limit on its side (lower limit −30, upper limit +45).
TEST_P(JointLimit, HoldsTheFallingBodyAtTheLimit) {
    const LimitCase& c = GetParam();
    const Vector3 pivot{0, 10, 0};
    GameObject* bob =
        Box("Rod", pivot + Vector3(c.side * 0.5f, 0, 0), {1, 0.2f, 0.2f}, Kind::Dynamic);
    Joint* joint = nullptr;
    HingeJoint* hinge = nullptr;
    switch (c.type) {
        case JointType::Hinge:
            hinge = bob->AddComponent<HingeJoint>();
            hinge->SetAxis({0, 0, 1});
            hinge->useLimits = true;
            hinge->limits = {-30, 45};
            joint = hinge;
            break;
        case JointType::Configurable: {
            auto* cj = bob->AddComponent<ConfigurableJoint>();
            cj->SetAxis({1, 0, 0});
            cj->secondaryAxis = {0, 1, 0};
            cj->xMotion = cj->yMotion = cj->zMotion = ConfigurableJointMotion::Locked;
            cj->angularXMotion = cj->angularYMotion = ConfigurableJointMotion::Locked;
            cj->angularZMotion = ConfigurableJointMotion::Limited;
            cj->angularZLimit = c.side > 0 ? 30 : 45;
            joint = cj;
            break;
        }
        case JointType::Character: {
            auto* ch = bob->AddComponent<CharacterJoint>();
            ch->SetAxis({0, 0, 1});  // twist about +Z
            ch->swingAxis = {0, 1, 0};
            ch->lowTwistLimit = -30;
            ch->highTwistLimit = 45;
            ch->swing1Limit = ch->swing2Limit = 5;
            joint = ch;
            break;
        }
    }
    joint->SetAnchor({-c.side * 0.5f, 0, 0});
    joint->Apply();
    float extreme = 0;
    for (int i = 0; i < 150; ++i) {
        Step();
        Vector3 d = bob->transform()->position() - pivot;
        float turned = std::atan2(d.y, d.x * c.side) * Mathf::Rad2Deg * c.side;
        if (std::fabs(turned) > std::fabs(extreme)) extreme = turned;
        if (hinge) {
            EXPECT_NEAR(hinge->angle(), turned, 4.0f);
        }
    }
    EXPECT_NEAR(extreme, c.expected, 5.0f);
    Vector3 d = bob->transform()->position() - pivot;
    EXPECT_NEAR(d.magnitude(), 0.5f, 0.02f);  // the anchor holds too
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JointLimit,
    ::testing::Values(LimitCase{"HingeLower", JointType::Hinge, 1, -30},
                      LimitCase{"HingeUpper", JointType::Hinge, -1, 45},
                      LimitCase{"ConfigurableLower", JointType::Configurable, 1, -30},
                      LimitCase{"ConfigurableUpper", JointType::Configurable, -1, 45},
                      LimitCase{"CharacterTwistLower", JointType::Character, 1, -30},
                      LimitCase{"CharacterTwistUpper", JointType::Character, -1, 45}),
    ByName());

TEST_F(PhysicsTest, HingeMotorTurnsAtItsTargetSpeed) {
    physics_.SetGravity({});
    Pendulum p = MakePendulum(1, 0);
    p.hinge->useMotor = true;
    p.hinge->motor = {90, 1000};
    p.hinge->Apply();
    Step(50);
    EXPECT_NEAR(p.hinge->velocity(), 90, 2);
    EXPECT_NEAR(p.body->angularVelocity().z, 90 * Mathf::Deg2Rad, 0.05f);
}

TEST_F(PhysicsTest, HingeSpringPullsTowardsItsTarget) {
    physics_.SetGravity({});
    Pendulum p = MakePendulum(1, 0);
    p.hinge->useSpring = true;
    p.hinge->spring = {50, 5, 30};
    p.hinge->Apply();
    Step(400);
    EXPECT_NEAR(p.hinge->angle(), 30, 1.5f);
}

TEST_F(PhysicsTest, ConnectedAnchorIsConfiguredFromTheCurrentPoses) {
    physics_.SetGravity({});
    GameObject* a = Box("A", {0, 2, 0}, {1, 1, 1}, Kind::Dynamic);
    GameObject* b = Box("B", {3, 2, 0}, {1, 1, 1}, Kind::Kinematic);
    auto* hinge = a->AddComponent<HingeJoint>();
    hinge->SetAnchor({1, 0, 0});
    hinge->SetConnectedBody(b->GetComponent<Rigidbody>());
    EXPECT_TRUE(hinge->isSimulated());
    EXPECT_EQ(hinge->connectedAnchor(), Vector3(-2, 0, 0));
    // Switched off, the given connected anchor is used: the body is pulled to meet it.
    hinge->SetConnectedAnchor({-1, 0, 0});
    EXPECT_FALSE(hinge->autoConfigureConnectedAnchor());
    Step(100);
    EXPECT_NEAR(a->transform()->TransformPoint({1, 0, 0}).x, 2, 0.05f);
}

TEST_F(PhysicsTest, JointsFollowTheirBodiesLifeAndConnectedBodyChanges) {
    GameObject* anchorA = Box("AnchorA", {0, 5, 0}, {0.2f, 0.2f, 0.2f}, Kind::Kinematic);
    GameObject* anchorB = Box("AnchorB", {5, 5, 0}, {0.2f, 0.2f, 0.2f}, Kind::Kinematic);
    GameObject* bob = Ball("Bob", {0, 4, 0}, 0.2f, Kind::Dynamic);
    auto* joint = bob->AddComponent<ConfigurableJoint>();
    joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    joint->SetConnectedBody(anchorA->GetComponent<Rigidbody>());
    Step(50);
    EXPECT_NEAR(bob->transform()->position().y, 4, 0.02f);

    // A new connected body: the joint is rebuilt from the poses of now.
    bob->transform()->SetPosition({5, 4, 0});
    joint->SetConnectedBody(anchorB->GetComponent<Rigidbody>());
    Step(50);
    EXPECT_NEAR(bob->transform()->position().x, 5, 0.02f);
    EXPECT_NEAR(bob->transform()->position().y, 4, 0.02f);

    // The connected body switched off takes the joint out; back on, it holds again.
    anchorB->SetActive(false);
    EXPECT_FALSE(joint->isSimulated());
    Step(10);
    EXPECT_LT(bob->transform()->position().y, 3.9f);
    anchorB->SetActive(true);
    EXPECT_TRUE(joint->isSimulated());

    // Destroying the connected body removes the joint for good: the bob falls.
    DestroyImmediate(anchorB);
    EXPECT_FALSE(joint->isSimulated());
    float y = bob->transform()->position().y;
    Step(20);
    EXPECT_LT(bob->transform()->position().y, y - 0.5f);

    // Destroying the joint's own body as well leaves nothing behind.
    DestroyImmediate(bob->GetComponent<Rigidbody>());
    EXPECT_FALSE(joint->isSimulated());
    Step(2);
}

TEST_F(PhysicsTest, AJointPastItsBreakForceBreaksAndIsDestroyed) {
    GameObject* top = Box("Top", {0, 5, 0}, {0.2f, 0.2f, 0.2f}, Kind::Kinematic);
    GameObject* weight = Ball("Weight", {0, 4, 0}, 0.2f, Kind::Dynamic);
    weight->GetComponent<Rigidbody>()->SetMass(10);
    auto* joint = weight->AddComponent<ConfigurableJoint>();
    joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    joint->SetBreakForce(500);  // holds 98 N of weight
    joint->SetConnectedBody(top->GetComponent<Rigidbody>());
    Step(20);
    ASSERT_NE(weight->GetComponent<ConfigurableJoint>(), nullptr);
    weight->GetComponent<Rigidbody>()->AddForce({0, -2000, 0});
    Step(3);
    EXPECT_EQ(weight->GetComponent<ConfigurableJoint>(), nullptr);
    float y = weight->transform()->position().y;
    Step(10);
    EXPECT_LT(weight->transform()->position().y, y - 0.1f);
}

}  // namespace
}  // namespace physics_test
