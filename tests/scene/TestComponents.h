#pragma once
// Small components for the prefab, event and scene tests: one with a field of every kind, one
// whose operations record how they were called, one that holds events.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Event.h"

namespace scene_test {

enum class Mood { Calm, Angry, Sleepy };

/// A field of every kind the loader reads.
class TestBar : public engine::Component {
    RAGSWING_COMPONENT(TestBar, engine::Component)
public:
    float delay = 0;
    int count = 1;
    bool flag = false;
    std::string label;
    Mood mood = Mood::Calm;
    engine::Vector3 offset;
    engine::Color tint = engine::Color(1, 1, 1, 1);
    std::vector<float> steps;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<engine::GameObject> partner;
    engine::Ref<engine::GameObject> prefab;  ///< an asset reference
    std::vector<engine::Ref<engine::GameObject>> links;
    static void Reflect(engine::TypeBuilder<TestBar>& t);
};

/// Records each operation called on it, e.g. "count:7".
class TestReceiver : public engine::Component {
    RAGSWING_COMPONENT(TestReceiver, engine::Component)
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("ping"); }
    void SetFlag(bool v) { calls.push_back(std::string("flag:") + (v ? "true" : "false")); }
    void SetCount(int v) { calls.push_back("count:" + std::to_string(v)); }
    void SetSpeed(float v);
    void SetLabel(std::string v) { calls.push_back("label:" + v); }
    void SetMood(Mood m) { calls.push_back("mood:" + std::to_string(static_cast<int>(m))); }
    void SetPartner(engine::GameObject* go) {
        calls.push_back("partner:" + (go ? go->name() : std::string("null")));
    }
    void SetBar(TestBar* bar) {
        calls.push_back("bar:" + (bar ? bar->name() : std::string("null")));
    }
    static void Reflect(engine::TypeBuilder<TestReceiver>& t);
};

/// Holds the events under test.
class TestTrigger : public engine::Component {
    RAGSWING_COMPONENT(TestTrigger, engine::Component)
public:
    engine::Event onFire;
    engine::Event1<float> onValue;
    static void Reflect(engine::TypeBuilder<TestTrigger>& t);
};

/// Notes in Awake whether its reference was already bound.
class TestAwakeProbe : public engine::Component {
    RAGSWING_COMPONENT(TestAwakeProbe, engine::Component)
public:
    engine::Ref<engine::GameObject> other;
    bool otherBoundAtAwake = false;
    void Awake() override { otherBoundAtAwake = other != nullptr; }
    static void Reflect(engine::TypeBuilder<TestAwakeProbe>& t);
};

}  // namespace scene_test
