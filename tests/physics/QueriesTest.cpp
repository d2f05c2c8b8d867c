// Queries: ray casts with layer masks and trigger inclusion, all hits, sphere overlaps.

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Along +Z from the origin: an "Ignore Raycast" box at z 2, a trigger (layer 1) at z 3, a box on
// Default at z 5 and one on layer 8 at z 7.
class RayScene : public PhysicsTest {
protected:
    // Each box is 0.2 thick along Z, so a ray from the origin meets its near face 0.1 before its
    // centre: at 1.9, 2.9, 4.9 and 6.9. The distances in the cases below rest on these numbers.
    RayScene() {
        Box("IgnoreRaycastBox", {0, 0, 2}, {1, 1, 0.2f}, Kind::Static, false, 2);
        Box("Trigger", {0, 0, 3}, {1, 1, 0.2f}, Kind::Static, true, 1);
        // The one box here with a Rigidbody; gravity is off so that it would stay on the ray's
        // line if the world were stepped.
        Box("DefaultBox", {0, 0, 5}, {1, 1, 0.2f}, Kind::Dynamic, false, 0)
            ->GetComponent<Rigidbody>()
            ->SetUseGravity(false);
        Box("FarBox", {0, 0, 7}, {1, 1, 0.2f}, Kind::Static, false, 8);
    }
};

struct RayCase {
    const char* name;
    int32_t mask;
    QueryTriggerInteraction triggers;
    const char* closest;  // nullptr: no hit
    float distance;
    // Number of colliders that pass the mask and trigger choice along the whole ray, not just the
    // closest one.
    int allHits;
};

class RaycastFilter : public RayScene, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastFilter, HitsOnlyWhatTheMaskAndTriggerChoiceAllow) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.triggers);
    // This has to stop the test on a mismatch, because the checks below read the hit, which only
    // means something after a successful cast.
    ASSERT_EQ(any, c.closest != nullptr);
    if (any) {
        EXPECT_EQ(hit.collider->name(), c.closest);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at z 0 and runs along +Z with unit length, so the hit point's z equals
        // the distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
        EXPECT_EQ(hit.rigidbody != nullptr, std::string(c.closest) == "DefaultBox");
    }
    auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100, c.mask, c.triggers);
    ASSERT_EQ(static_cast<int>(all.size()), c.allHits);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].distance, all[i].distance);
    // With no hits there is no front element to compare. Otherwise both queries must agree on the
    // nearest collider.
    if (!all.empty()) {
        EXPECT_EQ(all.front().collider, hit.collider);
    }
}

using Q = QueryTriggerInteraction;
// The mask has one bit per layer. The default layers leave out layer 2, so three colliders remain;
// ignoring triggers makes that two. ~(1 << 1) & ~(1 << 2) removes the trigger's layer and layer 2,
// leaving Default and layer 8. Asking for triggers with Collide does not bring back one whose
// layer is masked out.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastFilter,
    ::testing::Values(RayCase{"DefaultHitsTriggers", Physics::kDefaultRaycastLayers, Q::UseGlobal,
                              "Trigger", 2.9f, 3},
                      RayCase{"IgnoreTriggers", Physics::kDefaultRaycastLayers, Q::Ignore,
                              "DefaultBox", 4.9f, 2},
                      RayCase{"AllLayersIncludeIgnoreRaycast", Physics::kAllLayers, Q::Collide,
                              "IgnoreRaycastBox", 1.9f, 4},
                      RayCase{"OneLayerOnly", 1 << 8, Q::Collide, "FarBox", 6.9f, 1},
                      RayCase{"TriggerOffItsLayer", 1 << 0, Q::Collide, "DefaultBox", 4.9f, 1},
                      RayCase{"EverythingButIgnoreTrajectory", ~(1 << 1) & ~(1 << 2), Q::UseGlobal,
                              "DefaultBox", 4.9f, 2},
                      RayCase{"EmptyMask", 0, Q::Collide, nullptr, 0, 0}),
    ByName());

TEST_F(RayScene, RaysStopAtTheirLengthAndTheGlobalTriggerSwitchApplies) {
    // The trigger's near face is at 2.9, so a length of 2.8 falls short of it and 3.0 just reaches
    // it.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 2.8f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.0f));
    Physics::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.0f));
    // An explicit Collide in the call wins over the global switch that was just turned off.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.0f, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    // Three solid boxes lie on the ray, but the buffer holds two, so the count stops at 2 and
    // FarBox is the one dropped. The trigger is skipped because the global switch is still off.
    RaycastHit hits[2];
    EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, 0}, {0, 0, 1}), hits, 100, Physics::kAllLayers),
              2);
    EXPECT_EQ(hits[0].collider->name(), "IgnoreRaycastBox");
    EXPECT_EQ(hits[1].collider->name(), "DefaultBox");
    // A direction of zero length gives no hit, even with boxes in reach.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero, 100));
}

TEST_F(PhysicsTest, RayHitsNameTheChildColliderOfACompoundBody) {
    GameObject* body = Box("Body", {0, 0, 5}, {1, 1, 1}, Kind::Kinematic);
    GameObject* arm = GameObject::Create("Arm");
    // Passing false keeps the local pose, so the offset set next places the arm at world (3, 0,
    // 5). The arm has no Rigidbody of its own, and its sphere therefore counts as part of the
    // body's.
    arm->transform()->SetParent(body->transform(), false);
    arm->transform()->SetLocalPosition({3, 0, 0});
    arm->AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "Arm");
    EXPECT_EQ(hit.rigidbody, body->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform(), body->transform());
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "Body");
}

TEST_F(RayScene, OverlapSphereFindsTheCollidersItTouches) {
    // The sphere spans z 2.8 to 5.2. That reaches the trigger, which ends at 3.1, and DefaultBox,
    // which begins at 4.9, but neither the box ending at 2.1 nor the one beginning at 6.9.
    auto found = Physics::OverlapSphere({0, 0, 4}, 1.2f);
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->name());
    // Sorted so that the test does not depend on the order in which the query returns colliders.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DefaultBox", "Trigger"}));
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 4}, 1.2f, Physics::kAllLayers, Q::Ignore).size(), 1u);
    // A radius of 0.5 covers z 3.5 to 4.5, inside the gap between the trigger and DefaultBox.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 4}, 0.5f));
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, ChildCollidersMovedByGameCodeMoveWithinTheirBody) {
    GameObject* body = Box("Body", {0, 0, 5}, {1, 1, 1}, Kind::Kinematic);
    GameObject* arm = GameObject::Create("Arm");
    arm->transform()->SetParent(body->transform(), false);
    arm->transform()->SetLocalPosition({3, 0, 0});
    arm->AddComponent<SphereCollider>();
    Step();
    // The arm moves only after a step has run with it at x 3, so the second step has to carry the
    // new local pose into a body already in the simulation.
    arm->transform()->SetLocalPosition({-3, 0, 0});
    Step();
    RaycastHit hit;
    // Only a hit on the arm itself counts as failure here; the sphere must no longer be found at
    // its former place.
    EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit) && hit.collider->name() == "Arm");
    ASSERT_TRUE(Physics::Raycast({-3, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "Arm");
    // The sphere's centre is at z 5 and its radius 0.5, which puts the near side at 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
