/*
 * Supplies a googletest fixture that advances a simulated world by hand, builders that fill it
 * with boxes and balls, and a component that logs contact callbacks. A test creates its objects
 * through the builders, calls Step to let time pass, then reads transforms, joints or the log. The
 * builders share AddBody, which turns a Kind into a Rigidbody or into none at all.
 */
#pragma once
// A fresh Runtime with its own physics world per test, and small builders and a hook recorder.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

using namespace engine;

enum class Kind { Static, Kinematic, Dynamic };

/// Names parameterised cases by their `name` member.
struct ByName {
    // Works for any parameter type whose `name` converts to std::string. GoogleTest needs these
    // names to be unique within a suite instance and made of letters, digits or underscores, as in
    // "HingeLower".
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& tp) const {
        return tp.param.name;
    }
};

inline const char* KindName(Kind k) {
    return k == Kind::Static ? "static" : k == Kind::Kinematic ? "kinematic" : "dynamic";
}

/// Records every contact hook its object receives.
class HookLog final : public Component {
public:
    struct Entry {
        std::string hook;
        // Held as its own string, so an entry stays readable after the other object is destroyed.
        std::string other;
        int contacts = 0;
        Vector3 normal;
        Vector3 relativeVelocity;
    };
    std::vector<Entry> entries;

    int Count(std::string_view hook) const {
        int n = 0;
        // The comparison is by text and adds 1 or 0, so a misspelt hook name counts as 0 instead
        // of failing.
        for (const Entry& e : entries) n += e.hook == hook;
        return n;
    }
    void OnTriggerEnter(Collider* o) override { entries.push_back({"TriggerEnter", o->name()}); }
    void OnTriggerStay(Collider* o) override { entries.push_back({"TriggerStay", o->name()}); }
    void OnTriggerExit(Collider* o) override { entries.push_back({"TriggerExit", o->name()}); }
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }

private:
    void Add(const char* hook, const Collision& c) {
        Entry e{hook, c.collider->name(), c.contactCount()};
        // With no contacts, GetContact(0) would have nothing to return, so the normal keeps its
        // default.
        if (c.contactCount() > 0) e.normal = c.GetContact(0).normal;
        e.relativeVelocity = c.relativeVelocity;
        entries.push_back(e);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    static PhysicsSettings Defaults() {
        PhysicsSettings s;
        s.gravity = {0, -9.81f, 0};
        return s;
    }
    explicit PhysicsTest(const PhysicsSettings& s = Defaults())
        : settings_(s), physics_(PhysicsSystem::Install(runtime_, &settings_)) {}

    /// One frame of exactly one fixed step.
    void Step(int steps = 1) {
        // Fifty steps make one simulated second. The pendulum test turns step indices into seconds
        // with its own 0.02 constant, so the two values must change together.
        for (int i = 0; i < steps; ++i) runtime_.Tick(0.02f);
    }

    GameObject* Box(const char* name, Vector3 pos, Vector3 size, Kind kind, bool trigger = false,
                    int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        AddBody(go, kind);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }
    GameObject* Ball(const char* name, Vector3 pos, float radius, Kind kind, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        AddBody(go, kind);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        return go;
    }
    static Rigidbody* AddBody(GameObject* go, Kind kind) {
        // A static object gets no Rigidbody, so callers must expect null here.
        if (kind == Kind::Static) return nullptr;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(kind == Kind::Kinematic);
        return rb;
    }
    GameObject* Floor(int layer = 0) {
        // Centred at y = -0.5 with height 1, the top face lies at y = 0; it reaches from -10 to 10
        // along x and z.
        return Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static, false, layer);
    }

    // Declaration order matters: physics_ is initialised from the two members above it, and
    // settings_, passed by address, outlives runtime_ on destruction.
    PhysicsSettings settings_;
    Runtime runtime_;
    PhysicsSystem& physics_;
};

}  // namespace physics_test
