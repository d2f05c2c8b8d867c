/*
 * Gives the engine the names by which prefab and scene JSON reach the test components. Each
 * Reflect lists fields, which are loaded and written, or methods, which events call by name, and
 * the macro after it registers the type. What a component merely records, such as calls, is left
 * unlisted.
 */
#include "TestComponents.h"

#include <fmt/core.h>

#include "engine/scene/EventCodec.h"

// Enum values are read by these names, as in "mood": "Sleepy".
RAGSWING_ENUM(scene_test::Mood, Calm, Angry, Sleepy)

namespace scene_test {

void TestBar::Reflect(engine::TypeBuilder<TestBar>& t) {
    t.Field("delay", &TestBar::delay)
        .Field("count", &TestBar::count)
        .Field("flag", &TestBar::flag)
        .Field("label", &TestBar::label)
        .Field("mood", &TestBar::mood)
        .Field("offset", &TestBar::offset)
        .Field("tint", &TestBar::tint)
        .Field("steps", &TestBar::steps)
        .Field("anchor", &TestBar::anchor)
        .Field("partner", &TestBar::partner)
        .Field("prefab", &TestBar::prefab)
        .Field("links", &TestBar::links);
}
RAGSWING_REGISTER_COMPONENT(TestBar)

void TestReceiver::SetSpeed(float v) {
    // fmt prints the shortest form, "speed:1.5", where std::to_string would give "speed:1.500000"
    // and miss the text the tests compare.
    calls.push_back(fmt::format("speed:{}", v));
}

void TestReceiver::Reflect(engine::TypeBuilder<TestReceiver>& t) {
    t.Method("Ping", &TestReceiver::Ping)
        .Method("SetFlag", &TestReceiver::SetFlag)
        .Method("SetCount", &TestReceiver::SetCount)
        .Method("SetSpeed", &TestReceiver::SetSpeed)
        .Method("SetLabel", &TestReceiver::SetLabel)
        .Method("SetMood", &TestReceiver::SetMood)
        .Method("SetPartner", &TestReceiver::SetPartner)
        .Method("SetBar", &TestReceiver::SetBar);
}
RAGSWING_REGISTER_COMPONENT(TestReceiver)

void TestTrigger::Reflect(engine::TypeBuilder<TestTrigger>& t) {
    t.Field("onFire", &TestTrigger::onFire).Field("onValue", &TestTrigger::onValue);
}
RAGSWING_REGISTER_COMPONENT(TestTrigger)

void TestAwakeProbe::Reflect(engine::TypeBuilder<TestAwakeProbe>& t) {
    t.Field("other", &TestAwakeProbe::other);
}
RAGSWING_REGISTER_COMPONENT(TestAwakeProbe)

}  // namespace scene_test
