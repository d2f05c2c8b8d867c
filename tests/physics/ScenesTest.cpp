// Whole scenes: nested bodies keeping their poses in step, the shared ragdoll stage, and runs that
// repeat bit for bit.

#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/physics/testing/RagdollStage.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

namespace pt = engine::physics_testing;

// How the parent gets about: Kinematic has a body and is moved through its transform, Bodyless has
// a transform only, and DynamicFalling is moved by the simulation itself.
enum class Parent { Kinematic, Bodyless, DynamicFalling };

struct NestCase {
    const char* name;
    Parent parent;
    Kind child;
};

class NestedBodies : public PhysicsTest, public ::testing::WithParamInterface<NestCase> {};

// The child has its own Rigidbody and no joint to the parent, so only the transform hierarchy can
// carry it along. The test checks three views of the result: the child's transform, its body's
// position, and what a ray finds in the physics world.
TEST_P(NestedBodies, ChildrenKeepTheirPlaceUnderAMovingParent) {
    const NestCase& c = GetParam();
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({0, 50, 0});
    if (c.parent != Parent::Bodyless) {
        auto* rb = parent->AddComponent<Rigidbody>();
        rb->SetIsKinematic(c.parent == Parent::Kinematic);
        parent->AddComponent<BoxCollider>();
    }
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({0, 0, 3});
    auto* rb = child->AddComponent<Rigidbody>();
    rb->SetIsKinematic(c.child == Kind::Kinematic);
    // Without gravity the child has no reason to leave its place, so any offset from the parent
    // comes from how the hierarchy is synchronised.
    rb->SetUseGravity(false);
    child->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Step();
    // The moved parents advance 0.1 a step and end at x 6, which puts the child's expected place
    // at (6, 50, 3). A falling parent is left to the simulation.
    for (int i = 1; i <= 60; ++i) {
        if (c.parent != Parent::DynamicFalling)
            parent->transform()->SetPosition({0.1f * static_cast<float>(i), 50, 0});
        Step();
    }
    // The offset can be added unrotated because nothing in these cases turns the parent.
    Vector3 expected = parent->transform()->position() + Vector3(0, 0, 3);
    EXPECT_NEAR((child->transform()->position() - expected).magnitude(), 0, 1e-3f);
    // The body is where the transform is, give or take the parent's last step when it is
    // itself simulated (kinematic parts follow their transform at the next step).
    float lag = c.parent == Parent::DynamicFalling
                    ? parent->GetComponent<Rigidbody>()->velocity().magnitude() * 0.02f
                    : 0.0f;
    // The allowance is one step of travel: a parent falling at 10 units a second gives 10 * 0.02 =
    // 0.2. For parents moved by their transform only the 1e-3 remains.
    EXPECT_LE((rb->position() - child->transform()->position()).magnitude(), lag + 1e-3f);
    RaycastHit hit;
    Vector3 p = rb->position();
    // The ray is aimed from the body's position, not the transform's, to show that the collider
    // really is there. It starts 5 above the centre and meets the top of the 0.5 sphere after
    // about 4.5, well within its length of 10. The parent, 3 units off, is out of its way.
    ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 5, 0), Vector3::down, hit, 10));
    EXPECT_EQ(hit.collider->name(), "Child");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NestedBodies,
    ::testing::Values(NestCase{"KinematicUnderMovedKinematic", Parent::Kinematic, Kind::Kinematic},
                      NestCase{"DynamicUnderMovedKinematicBar", Parent::Kinematic, Kind::Dynamic},
                      NestCase{"KinematicUnderBodylessRoot", Parent::Bodyless, Kind::Kinematic},
                      NestCase{"KinematicUnderFallingDynamicRoot", Parent::DynamicFalling,
                               Kind::Kinematic}),
    ByName());

struct HolderCase {
    const char* name;
    Vector3 scale;  ///< of the body-less object holding the body
};

class HeldBody : public PhysicsTest, public ::testing::WithParamInterface<HolderCase> {};

// A dynamic body below a turned (and maybe scaled) object writes back the very pose it has in the
// physics world, step after step, as it tumbles off a slope.
TEST_P(HeldBody, WritesBackItsWorldPoseThroughItsParent) {
    Floor();
    // Tilted 20 degrees about Z so that the crate slides and turns instead of coming to rest flat.
    Box("Slope", {0, 0.5f, 0}, {4, 0.2f, 4}, Kind::Static)
        ->transform()
        ->SetRotation(Quaternion::Euler(0, 0, 20));
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPositionAndRotation({0.5f, 1, 0.3f}, Quaternion::Euler(10, 35, 0));
    GameObject* grip = GameObject::Create("Grip");
    grip->transform()->SetParent(holder->transform(), false);
    // The scale also stretches the crate's local offset: its height of 2 above the grip becomes 4
    // for the two cases whose y scale is 2.
    grip->transform()->SetLocalScale(GetParam().scale);
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetParent(grip->transform(), false);
    crate->transform()->SetLocalPosition({0, 2, 0});
    auto* rb = crate->AddComponent<Rigidbody>();
    crate->AddComponent<BoxCollider>()->SetSize({0.4f, 0.3f, 0.5f});
    // Taken before the first step, as the reference for the check that the crate turned at all.
    const Quaternion start = crate->transform()->rotation();
    for (int i = 0; i < 80; ++i) {
        Step();
        Transform* t = crate->transform();
        // Compared after every step, not only at the end, so a failure stops at the first step
        // where transform and body part ways. Setting a world pose through the holder's rotation
        // and the grip's scale must reproduce it when read back.
        ASSERT_NEAR((t->position() - rb->position()).magnitude(), 0, 2e-4f) << "step " << i;
        ASSERT_NEAR(Quaternion::Angle(t->rotation(), rb->rotation()), 0, 0.05f) << "step " << i;
    }
    // If the crate never turned, the rotation checks in the loop would pass without having tested
    // anything.
    EXPECT_GT(Quaternion::Angle(start, rb->rotation()), 5) << "it turned on the way";
}

// The uneven scale is the hardest case: once the crate turns inside a grip scaled {1, 2, 0.5}, the
// combined matrices contain shear, yet the world rotation must still match the body's.
INSTANTIATE_TEST_SUITE_P(Cases, HeldBody,
                         ::testing::Values(HolderCase{"Unscaled", {1, 1, 1}},
                                           HolderCase{"ScaledEvenly", {2, 2, 2}},
                                           HolderCase{"ScaledUnevenly", {1, 2, 0.5f}}),
                         ByName());

TEST_F(PhysicsTest, RagdollTumblesThroughTheStageAndStaysInOnePiece) {
    pt::BuildStage();
    pt::Ragdoll ragdoll = pt::BuildRagdoll({0, 4, 0});
    // Added before stepping so that the first contact of this part is counted too.
    auto* hipLog = ragdoll.parts[0]->gameObject()->AddComponent<HookLog>();
    Step(300);
    // The definitions and the built rigidbodies share one index: parts[i] describes
    // ragdoll.parts[i].
    const auto parts = pt::RagdollParts();
    for (int i = 0; i < pt::kRagdollParts; ++i) {
        Transform* t = ragdoll.parts[i]->transform();
        Vector3 p = t->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // A part that fell through the stage would be far below this; the margin of 0.2 leaves
        // room for slight sinking.
        EXPECT_GT(p.y, -0.2f) << parts[i].name;
        if (parts[i].parent >= 0) {
            // The place where the parent's current pose would put this part's origin. As
            // TransformPoint includes the parent's rotation, bending at the joint does not count,
            // only the parts being pulled away from each other. A negative parent index marks a
            // part with no such joint.
            Vector3 joint =
                ragdoll.parts[parts[i].parent]->transform()->TransformPoint(parts[i].localPosition);
            EXPECT_LT((joint - p).magnitude(), 0.05f) << parts[i].name;
        }
    }
    EXPECT_GE(hipLog->Count("CollisionEnter"), 1);
}

TEST_F(PhysicsTest, KinematicRagdollFollowsItsRootAndFallsFreeWhenReleased) {
    pt::Ragdoll ragdoll = pt::BuildRagdoll({0, 10, 0}, true);
    // Only the root's transform is moved, 0.2 a step over 20 steps, so the parts must end up at x
    // 4 through the hierarchy.
    for (int i = 1; i <= 20; ++i) {
        ragdoll.root->transform()->SetPosition({0.2f * static_cast<float>(i), 10, 0});
        Step();
    }
    const auto parts = pt::RagdollParts();
    EXPECT_NEAR(ragdoll.parts[0]->position().x, 4.0f, 1e-4f);
    // Recorded before the release, while the pose is still the one dictated by the root.
    Vector3 head = ragdoll.parts[8]->position();
    // Every part is released before the velocity is set, since a kinematic body follows its given
    // pose and not a velocity.
    for (Rigidbody* rb : ragdoll.parts) rb->SetIsKinematic(false);
    ragdoll.parts[0]->SetVelocity({0, 5, 0});
    Step(10);
    // At 0.02 seconds a step, ten steps at 5 units a second cover 1 unit at most, and the throw is
    // given to part 0 alone. A head that rose further would mean the joints had added energy.
    EXPECT_LT(ragdoll.parts[8]->position().y, head.y + 1.0f);
    EXPECT_GT(ragdoll.parts[0]->position().y, 10.0f);  // thrown up, gravity pulling back
    (void)parts;
}

// Builds a runtime, stage and ragdoll of its own on each call, so that a second run starts from
// scratch and inherits no bodies or contacts from the first.
std::vector<float> RunStage(int steps) {
    Runtime rt;
    PhysicsSettings s;
    PhysicsSystem::Install(rt, &s);
    pt::BuildStage();
    pt::Ragdoll ragdoll = pt::BuildRagdoll({0.3f, 4, 0.2f});
    // Together with the off-centre start, the spin about three axes makes the fall asymmetric, so
    // that more varied contacts are compared.
    ragdoll.parts[0]->SetAngularVelocity({2, 1, 0.5f});
    std::vector<float> poses;
    for (int i = 0; i < steps; ++i) {
        rt.Tick(0.02f);
        for (Rigidbody* rb : ragdoll.parts) {
            Vector3 p = rb->transform()->position();
            Quaternion q = rb->transform()->rotation();
            // Seven floats per part per step, always in the order of ragdoll.parts, so equal
            // indices in two runs mean the same value of the same part at the same step.
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    return poses;
}

TEST(PhysicsDeterminism, TwoRunsGiveIdenticalPosesBitForBit) {
    std::vector<float> first = RunStage(250);
    std::vector<float> second = RunStage(250);
    // Must hold before the memory comparison, which reads first.size() floats from both buffers.
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would be equal as numbers
    // but differ here.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

// The sample scene is the fixture's ragdoll written as scene data: same parts, shapes, masses
// and joints, so what the sample shows is what the tests and the benchmark step.
const nlohmann::json* FindObject(const nlohmann::json& list, const std::string& name) {
    // Searches depth first, going through an object's children before its next sibling, and
    // returns the first match. The pointer leads into the parsed document, so it is valid only
    // while that lives unchanged. An object without a name is treated as having an empty one.
    for (const nlohmann::json& o : list) {
        if (o.value("name", "") == name) return &o;
        // Checked first because indexing a const json object with a missing key is not allowed.
        if (o.contains("children"))
            if (const nlohmann::json* found = FindObject(o["children"], name)) return found;
    }
    return nullptr;
}

// Returns the first component of the type, or nullptr if there is none. The object must have a
// "components" array, as it is indexed without a check.
const nlohmann::json* FindComponent(const nlohmann::json& object, const std::string& type) {
    for (const nlohmann::json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

TEST(PhysicsSample, IsTheFixturesRagdollOnABarAndBoxes) {
    std::ifstream in(RAGSWING_SOURCE_DIR "/assets/Scenes/PhysicsSample.scene.json");
    ASSERT_TRUE(in) << "the sample scene is missing";
    nlohmann::json scene = nlohmann::json::parse(in);
    const nlohmann::json& objects = scene["objects"];
    ASSERT_NE(FindObject(objects, "Bar"), nullptr);
    // Indexed by the numeric value of the part's direction, so the order must match that enum: X
    // is 0, Y is 1, Z is 2.
    const char* directions[] = {"X", "Y", "Z"};
    for (const pt::RagdollPartDef& d : pt::RagdollParts()) {
        // Adds the part's name to any failure in this pass of the loop.
        SCOPED_TRACE(d.name);
        const nlohmann::json* o = FindObject(objects, d.name);
        // Everything below dereferences o, so a missing part has to end the test here.
        ASSERT_NE(o, nullptr);
        EXPECT_EQ((*o)["tag"], "Player");
        const nlohmann::json& pos = (*o)["transform"]["position"];
        EXPECT_NEAR(pos[0].get<float>(), d.localPosition.x, 1e-6f);
        EXPECT_NEAR(pos[1].get<float>(), d.localPosition.y, 1e-6f);
        EXPECT_FLOAT_EQ((*FindComponent(*o, "Rigidbody"))["mass"].get<float>(), d.mass);
        const nlohmann::json& cap = *FindComponent(*o, "CapsuleCollider");
        EXPECT_FLOAT_EQ(cap["radius"].get<float>(), d.radius);
        EXPECT_FLOAT_EQ(cap["height"].get<float>(), d.height);
        EXPECT_EQ(cap["direction"], directions[static_cast<int>(d.direction)]);
        EXPECT_NEAR(cap["center"][1].get<float>(), d.capsuleCenter.y, 1e-6f);
        const nlohmann::json* hinge = FindComponent(*o, "HingeJoint");
        const nlohmann::json* character = FindComponent(*o, "CharacterJoint");
        // Compared in both directions: the right joint must be present and the other kind absent.
        // A part whose joint is neither kind must have neither component.
        EXPECT_EQ(hinge != nullptr, d.joint == pt::PartJoint::Hinge);
        EXPECT_EQ(character != nullptr, d.joint == pt::PartJoint::Character);
        if (hinge) {
            EXPECT_FLOAT_EQ((*hinge)["limits"]["max"].get<float>(), d.high);
        }
        if (character) {
            EXPECT_FLOAT_EQ((*character)["lowTwistLimit"].get<float>(), d.low);
            EXPECT_FLOAT_EQ((*character)["swing1Limit"].get<float>(), d.swing1);
        }
    }
}

}  // namespace
}  // namespace physics_test
