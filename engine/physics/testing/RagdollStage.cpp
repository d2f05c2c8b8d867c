/*
 * Turns fixed numbers into two object trees: a jointed ragdoll, and a stage of boxes, movers and
 * trigger volumes. The ragdoll comes from kParts, walked once in order; the stage comes from a
 * layout computed once and then shared. Nothing is random, so each build starts from the same
 * numbers. MoverPosition is the one formula for a mover's place, used to set it down and, through
 * Oscillator, to move it on each fixed step.
 */
#include "engine/physics/testing/RagdollStage.h"

#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_testing {

RAGSWING_REGISTER_COMPONENT(Oscillator)

namespace {

using D = CapsuleDirection;
using J = PartJoint;

// clang-format off
const RagdollPartDef kParts[kRagdollParts] = {
  // name           parent pos                    capsule centre        r      h     dir  mass  joint         axis        swing axis   low   high  s1  s2
  {"Hip",           -1, { 0.00f,  0.00f, 0}, { 0.00f,  0.00f, 0}, 0.14f, 0.42f, D::X, 3.0f, J::None,      { 1, 0, 0}, {0, 1, 0},    0,   0,  0,  0},
  {"LeftLeg",        0, {-0.10f, -0.08f, 0}, { 0.00f, -0.22f, 0}, 0.07f, 0.44f, D::Y, 1.5f, J::Character, { 0,-1, 0}, {1, 0, 0},  -20,  20, 70, 30},
  {"LeftKnee",       1, { 0.00f, -0.45f, 0}, { 0.00f, -0.22f, 0}, 0.06f, 0.44f, D::Y, 1.2f, J::Hinge,     { 1, 0, 0}, {0, 1, 0},    0, 130,  0,  0},
  {"RightLeg",       0, { 0.10f, -0.08f, 0}, { 0.00f, -0.22f, 0}, 0.07f, 0.44f, D::Y, 1.5f, J::Character, { 0,-1, 0}, {1, 0, 0},  -20,  20, 70, 30},
  {"RightKnee",      3, { 0.00f, -0.45f, 0}, { 0.00f, -0.22f, 0}, 0.06f, 0.44f, D::Y, 1.2f, J::Hinge,     { 1, 0, 0}, {0, 1, 0},    0, 130,  0,  0},
  {"Spine",          0, { 0.00f,  0.10f, 0}, { 0.00f,  0.20f, 0}, 0.13f, 0.42f, D::Y, 3.0f, J::Character, { 0, 1, 0}, {1, 0, 0},  -15,  15, 30, 20},
  {"LeftArm",        5, {-0.18f,  0.32f, 0}, {-0.14f,  0.00f, 0}, 0.05f, 0.30f, D::X, 1.0f, J::Character, {-1, 0, 0}, {0, 0, 1},  -40,  40, 80, 80},
  {"LeftForeArm",    6, {-0.29f,  0.00f, 0}, {-0.13f,  0.00f, 0}, 0.045f,0.28f, D::X, 0.7f, J::Hinge,     { 0, 1, 0}, {1, 0, 0},    0, 130,  0,  0},
  {"Head",           5, { 0.00f,  0.44f, 0}, { 0.00f,  0.12f, 0}, 0.11f, 0.26f, D::Y, 1.2f, J::Character, { 0, 1, 0}, {1, 0, 0},  -40,  40, 35, 35},
  {"RightArm",       5, { 0.18f,  0.32f, 0}, { 0.14f,  0.00f, 0}, 0.05f, 0.30f, D::X, 1.0f, J::Character, { 1, 0, 0}, {0, 0, 1},  -40,  40, 80, 80},
  {"RightForeArm",   9, { 0.29f,  0.00f, 0}, { 0.13f,  0.00f, 0}, 0.045f,0.28f, D::X, 0.7f, J::Hinge,     { 0,-1, 0}, {1, 0, 0},    0, 130,  0,  0},
};
// clang-format on

StageLayout MakeLayout() {
    StageLayout l;
    // Centred half its height below zero, so its top face is y = 0, which the blocks rest on.
    l.statics.push_back({{0, -0.5f, 0}, {40, 1, 40}, 0});  // the floor
    // A slope of steps under the fall, then a field of blocks it tumbles into.
    for (int i = 0; i < 39; ++i) {
        // Integer division gives rows of eight, the fifth holding seven. Block 9 is row 1, column
        // 1: x = -2.75, z = -1.3, h = 0.3 + 0.25 * 3 = 1.05, yaw = 333 % 90 = 63.
        float row = static_cast<float>(i / 8);
        float col = static_cast<float>(i % 8);
        float x = (col - 3.5f) * 1.1f;
        float z = (row - 2.0f) * 1.3f;
        float h = 0.3f + 0.25f * static_cast<float>((i * 7) % 5);
        float yaw = static_cast<float>((i * 37) % 90);
        l.statics.push_back({{x, h * 0.5f, z}, {0.8f, h, 0.9f}, yaw});
    }
    for (int i = 0; i < 5; ++i) {
        float f = static_cast<float>(i);
        // Each mover starts higher and swings slower than the one before, from a 1.5 s period to
        // 2.7 s, so they drift out of step.
        l.movers.push_back({{-2.0f + f, 1.6f + 0.2f * f, -1.0f + 0.5f * f},
                            {1.2f, 0.25f, 0.6f},
                            {1.5f, 0, 0},
                            1.5f + 0.3f * f});
    }
    l.triggers.push_back({{0, 3.0f, 0}, {3, 0.2f, 3}, 0});
    l.triggers.push_back({{1.5f, 1.0f, 0}, {2, 2, 2}, 0});
    l.triggers.push_back({{-3.0f, 0.5f, 1.0f}, {1, 1, 4}, 30});
    return l;
}

}  // namespace

std::span<const RagdollPartDef> RagdollParts() {
    return kParts;
}

const StageLayout& Layout() {
    // Built on the first call; callers share this one copy through the reference.
    static const StageLayout layout = MakeLayout();
    return layout;
}

Vector3 MoverPosition(const StageMover& m, double seconds) {
    // Kept in double until after the sine, so a late game time does not coarsen the phase. Mover 0
    // has period 1.5, so at 0.375 s the sine is 1 and x is -2 + 1.5 = -0.5. The period must not be
    // zero.
    double phase = 2.0 * 3.14159265358979323846 * seconds / m.period;
    return m.origin + m.amplitude * static_cast<float>(std::sin(phase));
}

void Oscillator::FixedUpdate() {
    // Worked out from the clock, not added to the last position, so rounding errors do not build
    // up. The path must be filled in before the first step.
    transform()->SetPosition(MoverPosition(path, Time::fixedTime()));
}

Ragdoll BuildRagdoll(const Vector3& hipPosition, bool kinematic) {
    Ragdoll r;
    r.root = GameObject::Create("Ragdoll");
    r.root->transform()->SetPosition(hipPosition);
    std::array<GameObject*, kRagdollParts> objects{};
    for (int i = 0; i < kRagdollParts; ++i) {
        const RagdollPartDef& d = kParts[i];
        GameObject* go = GameObject::Create(d.name);
        go->SetTag("Player");
        // Works only because kParts lists a parent before its children: the object and body at
        // d.parent must already be stored when a child looks them up.
        Transform* parent = d.parent < 0 ? r.root->transform() : objects[d.parent]->transform();
        go->transform()->SetParent(parent, false);
        // Offsets add up along the chain: with the hip at y = 4, LeftLeg sits at 3.92 and LeftKnee
        // at 3.47.
        go->transform()->SetLocalPosition(d.localPosition);
        objects[i] = go;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(d.mass);
        rb->SetIsKinematic(kinematic);
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->SetRadius(d.radius);
        cap->SetHeight(d.height);
        cap->SetDirection(d.direction);
        cap->SetCenter(d.capsuleCenter);
        r.parts[i] = rb;
        Rigidbody* parentBody = d.parent < 0 ? nullptr : r.parts[d.parent];
        // The hip matches neither branch, so its joint stays null and its null parentBody is never
        // connected.
        if (d.joint == PartJoint::Hinge) {
            auto* h = go->AddComponent<HingeJoint>();
            // The forearms have opposite axes, +Y and -Y, so the same 0 to 130 range bends them as
            // mirror images.
            h->SetAxis(d.axis);
            h->useLimits = true;
            h->limits = {d.low, d.high};
            h->SetConnectedBody(parentBody);
            r.joints[i] = h;
        } else if (d.joint == PartJoint::Character) {
            auto* c = go->AddComponent<CharacterJoint>();
            c->SetAxis(d.axis);
            c->swingAxis = d.swingAxis;
            c->lowTwistLimit = d.low;
            c->highTwistLimit = d.high;
            c->swing1Limit = d.swing1;
            c->swing2Limit = d.swing2;
            c->SetConnectedBody(parentBody);
            r.joints[i] = c;
        }
    }
    return r;
}

Stage BuildStage() {
    const StageLayout& l = Layout();
    Stage s;
    s.root = GameObject::Create("Stage");
    auto place = [&](const char* name, const StageBox& b) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(s.root->transform(), false);
        go->transform()->SetPositionAndRotation(b.position, Quaternion::Euler(0, b.yaw, 0));
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(b.size);
        // Handed back so the trigger loop can flag it; the statics ignore it.
        return box;
    };
    for (const StageBox& b : l.statics) place("Block", b);
    for (const StageMover& m : l.movers) {
        GameObject* go = GameObject::Create("Mover");
        go->transform()->SetParent(s.root->transform(), false);
        go->transform()->SetPosition(MoverPosition(m, 0));
        auto* rb = go->AddComponent<Rigidbody>();
        // Kinematic because Oscillator sets the position directly; forces and gravity must not
        // move it as well.
        rb->SetIsKinematic(true);
        go->AddComponent<BoxCollider>()->SetSize(m.size);
        go->AddComponent<Oscillator>()->path = m;
        s.movers.push_back(go);
    }
    for (const StageBox& b : l.triggers) {
        BoxCollider* box = place("Trigger", b);
        box->SetIsTrigger(true);
        s.triggers.push_back(box);
    }
    return s;
}

}  // namespace engine::physics_testing
