// Persistent events: each kind of constant argument read, called and written back; the order of
// persistent calls and listeners; listeners removed or added while the event runs.

#include <gtest/gtest.h>

#include "SceneTestUtil.h"
#include "TestComponents.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene/PrefabWriter.h"
#include "tests/base/LogCapture.h"

using namespace engine;
using namespace scene_test;

namespace {

// A trigger on the root, a receiver and a bar on children; `calls` fills the trigger's onFire.
std::string TriggerPrefab(const std::string& calls) {
    // The calls are spliced in as raw JSON, so the caller passes a whole array, brackets included.
    // Receiver and Other are direct children of the root, which lets a call name them by "ref".
    return R"({"name": "Root",
      "components": [{"type": "TestTrigger", "onFire": )" +
           calls + R"(}],
      "children": [{"name": "Receiver", "components": [{"type": "TestReceiver"}]},
                   {"name": "Other", "components": [{"type": "TestBar"}]}]})";
}

struct ArgCase {
    const char* call;  ///< one call's JSON
    const char* expected;
    // GoogleTest finds this by argument-dependent lookup and prints the call's JSON when a case
    // fails.
    friend void PrintTo(const ArgCase& c, std::ostream* os) { *os << c.call; }
};

// PrefabFolder is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class EventArgs : public PrefabFolder, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(EventArgs, ConstantArgumentReachesTheOperationAndWritesBack) {
    Runtime rt;
    // Parsed first, so the comparison at the end is between JSON values and the spacing of the
    // case's text plays no part.
    const nlohmann::json call = nlohmann::json::parse(GetParam().call);
    auto templ = PrefabLoader::LoadText(TriggerPrefab("[" + call.dump() + "]"), "Trigger");
    ASSERT_NE(templ, nullptr);
    // The event is fired on an instance, not on the template. The call must therefore reach the
    // instance's own Receiver; if it still pointed at the template's, the list checked below would
    // stay empty.
    GameObject* live = Instantiate(templ->root());
    live->GetComponent<TestTrigger>()->onFire.Invoke();
    EXPECT_EQ(At(live, "Receiver")->GetComponent<TestReceiver>()->calls,
              std::vector<std::string>{GetParam().expected});
    const nlohmann::json written = PrefabWriter::WriteObject(live);
    EXPECT_EQ(written["components"][0]["onFire"], nlohmann::json::array({call}));
}

// Ends in a comma, so each case only adds its method and argument; the neighbouring string
// literals are joined when compiled.
#define TARGET R"("target": {"ref": "Receiver"}, "component": "TestReceiver", )"
// Enum arguments are written by name and arrive as the enum's value: "Sleepy" is recorded as
// mood:2. A null reference is a valid argument too and still makes the call.
INSTANTIATE_TEST_SUITE_P(
    EachKind, EventArgs,
    ::testing::Values(
        ArgCase{"{" TARGET R"("method": "Ping"})", "ping"},
        ArgCase{"{" TARGET R"("method": "SetFlag", "arg": true})", "flag:true"},
        ArgCase{"{" TARGET R"("method": "SetCount", "arg": -7})", "count:-7"},
        ArgCase{"{" TARGET R"("method": "SetSpeed", "arg": 2.5})", "speed:2.5"},
        ArgCase{"{" TARGET R"("method": "SetLabel", "arg": "hi"})", "label:hi"},
        ArgCase{"{" TARGET R"("method": "SetMood", "arg": "Sleepy"})", "mood:2"},
        ArgCase{"{" TARGET R"("method": "SetPartner", "arg": {"ref": "Other"}})", "partner:Other"},
        ArgCase{"{" TARGET
                R"("method": "SetBar", "arg": {"ref": "Other", "component": "TestBar"}})",
                "bar:Other"},
        ArgCase{"{" TARGET R"("method": "SetPartner", "arg": null})", "partner:null"}));

using EventArgErrors = PrefabFolder;

TEST_F(EventArgErrors, ArgumentsTheOperationCannotTakeAreErrorsNotWrapped) {
    // 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits; 1e39 is above the largest float,
    // about 3.4e38. Both must fail the load instead of reaching the operation changed.
    for (const char* call : {"{" TARGET R"("method": "SetCount", "arg": 4294967297})",
                             "{" TARGET R"("method": "SetSpeed", "arg": 1e39})"}) {
        Runtime rt;
        // A fresh capture for each call, so the first call's error cannot satisfy the check for
        // the second.
        test::LogCapture logs(LogLevel::Warning);
        EXPECT_EQ(PrefabLoader::LoadText(TriggerPrefab(std::string("[") + call + "]"), "Trigger"),
                  nullptr)
            << call;
        EXPECT_TRUE(logs.Has(LogLevel::Error, {"Root: TestTrigger.onFire[0].arg: ", "needs"}))
            << logs.AllText();
    }
}
#undef TARGET

class Events : public ::testing::Test {
protected:
    // Must stay the first member: members are initialised in declaration order, and the objects
    // created below need a current runtime.
    Runtime rt;
    GameObject* go = GameObject::Create("Receiver");
    TestReceiver* receiver = go->AddComponent<TestReceiver>();
    TestTrigger* trigger = GameObject::Create("Trigger")->AddComponent<TestTrigger>();
    std::vector<std::string> log;
};

TEST_F(Events, PersistentCallsRunBeforeListenersInOrder) {
    ASSERT_TRUE(trigger->onFire.AddPersistentCall(receiver, "SetCount", 1));
    trigger->onFire.AddListener([&] { log.push_back("first"); });
    // Reads the receiver's latest call while the event runs. Seeing "ping" here shows that both
    // persistent calls came before the listeners, although Ping is added after them.
    const auto second =
        trigger->onFire.AddListener([&] { log.push_back("second:" + receiver->calls.back()); });
    trigger->onFire.AddListener([&] { log.push_back("third"); });
    ASSERT_TRUE(trigger->onFire.AddPersistentCall(receiver, "Ping"));
    trigger->onFire.Invoke();
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"count:1", "ping"}));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second:ping", "third"}));

    log.clear();
    trigger->onFire.RemoveListener(second);
    trigger->onFire.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));

    log.clear();
    trigger->onFire.RemoveAllListeners();  // persistent calls stay, as in the big engines
    trigger->onFire.Invoke();
    EXPECT_TRUE(log.empty());
    // Three invokes with two persistent calls each make 6; removing listeners took none of them
    // away.
    EXPECT_EQ(receiver->calls.size(), 6u);
}

TEST_F(Events, ListenersChangedDuringInvokeTakeEffectSafely) {
    // Declared before the listener is added, because the lambda captures it by reference and reads
    // it only when invoked, by which time it holds the real id.
    Event::ListenerId self = 0;
    self = trigger->onFire.AddListener([&] {
        log.push_back("once");
        trigger->onFire.RemoveListener(self);
        trigger->onFire.AddListener([&] { log.push_back("added"); });
    });
    trigger->onFire.AddListener([&] { log.push_back("after"); });
    trigger->onFire.Invoke();
    // The listener removed itself while running, yet "after" is not skipped, and "added" waits for
    // the next invoke.
    EXPECT_EQ(log, (std::vector<std::string>{"once", "after"}));
    log.clear();
    trigger->onFire.Invoke();
    // The new listener joined at the end of the list, so it runs behind "after".
    EXPECT_EQ(log, (std::vector<std::string>{"after", "added"}));
}

TEST_F(Events, ValueEventPassesItsValueUnlessACallHasAConstant) {
    std::vector<float> heard;
    ASSERT_TRUE(trigger->onValue.AddPersistentCall(receiver, "SetSpeed"));        // the value
    ASSERT_TRUE(trigger->onValue.AddPersistentCall(receiver, "SetSpeed", 3.0f));  // a constant
    trigger->onValue.AddListener([&](float v) { heard.push_back(v); });
    trigger->onValue.Invoke(0.75f);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"speed:0.75", "speed:3"}));
    EXPECT_EQ(heard, std::vector<float>{0.75f});
    // A plain event has no value to pass: an operation that needs one needs a constant.
    engine::test::LogCapture logs;
    // Three refusals: a missing argument, one of the wrong type, and one for an operation that
    // takes none. Each returns false, logs one error and leaves the event without a call.
    EXPECT_FALSE(trigger->onFire.AddPersistentCall(receiver, "SetSpeed"));
    EXPECT_FALSE(trigger->onFire.AddPersistentCall(receiver, "SetSpeed", std::string("fast")));
    EXPECT_FALSE(trigger->onFire.AddPersistentCall(receiver, "Ping", 1));
    EXPECT_EQ(trigger->onFire.GetPersistentEventCount(), 0);
    EXPECT_EQ(logs.Count(LogLevel::Error), 3);
}

TEST_F(Events, DestroyedTargetIsSkipped) {
    auto* other = GameObject::Create("Other")->AddComponent<TestReceiver>();
    ASSERT_TRUE(trigger->onFire.AddPersistentCall(receiver, "Ping"));
    ASSERT_TRUE(trigger->onFire.AddPersistentCall(other, "Ping"));
    // The receiver is gone at once, so from here on its pointer must not be read; only the second
    // target is checked.
    DestroyImmediate(go);
    trigger->onFire.Invoke();
    EXPECT_EQ(other->calls, std::vector<std::string>{"ping"});
}

TEST_F(Events, CopyTakesPersistentCallsButNotListeners) {
    ASSERT_TRUE(trigger->onFire.AddPersistentCall(receiver, "Ping"));
    trigger->onFire.AddListener([&] { log.push_back("listener"); });
    // The copy is invoked in place of the original, so the single ping comes from the persistent
    // call it took over.
    Event copy = trigger->onFire;
    copy.Invoke();
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"ping"});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(copy.listenerCount(), 0);
}

}  // namespace
