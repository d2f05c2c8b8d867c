// The touch dispatcher: one Down per accepted touch, Press while it lasts, Up after it, touches
// over the UI left alone, and deferred listener removal.

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "game/base/InputManager.h"

using namespace engine;

namespace {

// Records what the touch dispatcher reports while scripted pointer events are played frame by
// frame. Construction installs the input system, registers one listener per phase under id 1 and
// ticks once, so tests begin with a started manager and an empty log. Frame then feeds its events
// and ticks once, and the tests compare the log or their own counters.
struct Rig {
    Runtime rt;
    InputManager* input;
    std::vector<std::string> events;
    Rig() {
        rt.EmplaceSystem<InputSystem>();
        input = InputManager::instance();
        input->AddListener(::Touch::Down, 1, [this] { events.push_back("Down"); });
        input->AddListener(::Touch::Press, 1, [this] { events.push_back("Press"); });
        input->AddListener(::Touch::Up, 1, [this] { events.push_back("Up"); });
        rt.Tick(1 / 60.0f);  // the manager starts
        events.clear();
    }
    // The UI test is static and would otherwise carry over into the next test.
    ~Rig() { Input::SetPointerOverUITest(nullptr); }
    void Frame(std::initializer_list<std::pair<PointerAction, Vector2>> feed = {}, int finger = 0) {
        // Everything in one list is fed before the tick, so a Down and an Up together fall within
        // the same frame.
        for (auto& [a, p] : feed) Input::Feed(finger, a, p);
        rt.Tick(1 / 60.0f);
    }
};

TEST(InputManager, AcceptedTouchGivesDownThenPressThenUp) {
    Rig r;
    r.Frame({{PointerAction::Down, {10, 10}}});
    r.Frame();
    r.Frame({{PointerAction::Move, {20, 10}}});
    r.Frame({{PointerAction::Up, {20, 10}}});  // the Ended touch still counts this frame
    r.Frame();
    // Frame 1 gives Down, frames 2 to 4 give Press and frame 5 gives Up, one frame after the
    // finger lifted.
    EXPECT_EQ(r.events, (std::vector<std::string>{"Down", "Press", "Press", "Press", "Up"}));
}

TEST(InputManager, ATapWithinOneFrameGivesDownThenUp) {
    Rig r;
    r.Frame({{PointerAction::Down, {10, 10}}, {PointerAction::Up, {10, 10}}});
    r.Frame();
    r.Frame();
    // The finger is already up after frame 1, yet the phases are still spread over three frames,
    // so listeners miss none of them.
    EXPECT_EQ(r.events, (std::vector<std::string>{"Down", "Press", "Up"}));
}

TEST(InputManager, ATouchOverTheUIStartsOnlyWhenItSlidesOff) {
    Rig r;
    Input::SetPointerOverUITest(
        [](Vector2 p) { return p.y < 100; });  // a button strip at the bottom
    r.Frame({{PointerAction::Down, {10, 50}}});
    r.Frame();
    EXPECT_TRUE(r.events.empty());
    r.Frame({{PointerAction::Move, {10, 150}}});
    // At y = 150 the finger has left the strip below 100, and that same frame reports Down.
    EXPECT_EQ(r.events, (std::vector<std::string>{"Down"}));
}

TEST(InputManager, ASecondFingerChangesNothing) {
    Rig r;
    r.Frame({{PointerAction::Down, {10, 10}}});
    r.Frame({{PointerAction::Down, {50, 50}}}, 1);
    r.Frame({{PointerAction::Up, {10, 10}}});
    r.Frame();  // finger 1 still down: the touch goes on
    EXPECT_EQ(r.events, (std::vector<std::string>{"Down", "Press", "Press", "Press"}));
}

TEST(InputManager, ListenerRemovalIsDeferredAndALaterAddSurvives) {
    Rig r;
    int a = 0, b = 0;
    r.input->AddListener(::Touch::Down, 2, [&] {
        ++a;
        r.input->RemoveListener(::Touch::Down, 2);  // from inside the dispatch
    });
    // Replacing the first callback means its removal request is never made. Each touch then adds
    // one to b here and one to a through the re-added listener 1.
    r.input->AddListener(::Touch::Down, 2, [&] { ++b; });  // same id: replaces
    r.input->RemoveListener(::Touch::Down, 1);
    r.input->AddListener(::Touch::Down, 1, [&] { ++a; });  // re-added in the same frame: survives
    r.Frame({{PointerAction::Down, {1, 1}}});
    r.Frame({{PointerAction::Up, {1, 1}}});
    // Up is reported a frame after the lift, so this frame lets the first touch finish before the
    // second begins.
    r.Frame();
    r.Frame({{PointerAction::Down, {1, 1}}});
    EXPECT_EQ(a, 2) << "listener 1 heard both touches";
    EXPECT_EQ(b, 2) << "listener 2 was never removed: only its replaced callback asked";
}

TEST(InputManager, ClearAllListenerLeavesNothingForAPendingRemoval) {
    Rig r;
    // Leaves a removal pending. Clearing must drop it too, or it would take away the listener
    // added later under the same id.
    r.input->RemoveListener(::Touch::Down, 1);
    r.input->ClearAllListener();
    int later = 0;
    r.input->AddListener(::Touch::Down, 1, [&] { ++later; });
    r.Frame({{PointerAction::Down, {1, 1}}});
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(r.events.empty());
}

}  // namespace
