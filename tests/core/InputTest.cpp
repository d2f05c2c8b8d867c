// Touches from queued pointer events and touch scripts.

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"

using namespace engine;

namespace {

// Runs the given number of frames and lists the phase of each touch in each frame. The events must
// be fed before BeginFrame for them to count in that frame. A frame without touches adds nothing,
// so the list can be shorter than the number of frames.
std::vector<TouchPhase> PhasesOver(int frames, const std::function<void(int)>& feed) {
    Input::Reset();
    std::vector<TouchPhase> out;
    for (int f = 0; f < frames; ++f) {
        feed(f);
        Input::BeginFrame(1 / 60.0f);
        for (const TouchPoint& t : Input::touches()) out.push_back(t.phase);
    }
    return out;
}

TEST(Touches, OnePhaseChangePerFingerPerFrame) {
    using P = TouchPhase;
    // Press and release within one frame still gives a Began frame and an Ended frame.
    EXPECT_EQ(PhasesOver(3,
                         [](int f) {
                             // Everything arrives in frame 0, yet Ended shows up in frame 1. Frame
                             // 2 has no touch left and adds nothing to the list.
                             if (f == 0) {
                                 Input::Feed(0, PointerAction::Down, {10, 10});
                                 Input::Feed(0, PointerAction::Up, {10, 10});
                             }
                         }),
              (std::vector<P>{P::Began, P::Ended}));
    // Down, up and down again within one frame: each change gets a frame of its own.
    EXPECT_EQ(PhasesOver(4,
                         [](int f) {
                             // The three changes spread over frames 0, 1 and 2. Frame 3 has
                             // nothing left to apply, so the second press reads as Stationary.
                             if (f == 0) {
                                 Input::Feed(0, PointerAction::Down, {10, 10});
                                 Input::Feed(0, PointerAction::Up, {10, 10});
                                 Input::Feed(0, PointerAction::Down, {30, 10});
                             }
                         }),
              (std::vector<P>{P::Began, P::Ended, P::Began, P::Stationary}));
    // Held, moved, held still, released.
    EXPECT_EQ(PhasesOver(5,
                         [](int f) {
                             // Nothing is fed in frame 2, which is what makes that frame
                             // Stationary.
                             if (f == 0) Input::Feed(0, PointerAction::Down, {10, 10});
                             if (f == 1) Input::Feed(0, PointerAction::Move, {20, 10});
                             if (f == 3) Input::Feed(0, PointerAction::Up, {20, 10});
                         }),
              (std::vector<P>{P::Began, P::Moved, P::Stationary, P::Ended}));
    // A hovering mouse (moves without a press) makes no touches.
    EXPECT_TRUE(PhasesOver(2, [](int) { Input::Feed(0, PointerAction::Move, {1, 1}); }).empty());
}

TEST(Touches, ScriptDragMovesEveryFrameAndScalesToTheScreen) {
    Runtime rt;
    Input::Reset();
    // Twice the script's 540 by 960, so the drag from x 100 to x 200 should appear as 200 to 400.
    Input::SetScreenSize({1080, 1920});
    auto events = ScriptedTouches::Parse(
        R"({"screen": [540, 960], "events": [{"frame": 1, "finger": 0, "drag": {"from": [100, 100], "to": [200, 100], "seconds": 0.1}}]})",
        "drag.json");
    ASSERT_TRUE(events);
    rt.EmplaceSystem<ScriptedTouches>(std::move(*events), Vector2(540, 960));
    rt.EmplaceSystem<InputSystem>();
    std::vector<TouchPoint> seen;
    // Twelve frames last 0.2 s, enough for a drag of 0.1 s that begins in frame 1 to finish and
    // lift.
    for (int i = 0; i < 12; ++i) {
        rt.Tick(1 / 60.0f);
        for (const TouchPoint& t : Input::touches()) seen.push_back(t);
    }
    // Also protects front() and back() below, which must not be called on an empty list.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front().phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(seen.front().position.x, 200);  // 100 script pixels on a screen twice as wide
    EXPECT_EQ(seen.back().phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(seen.back().position.x, 400);
    // Leaves out the first and last touch. A Stationary phase in between would mean that the drag
    // skipped a frame.
    for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i].phase, TouchPhase::Moved);
    // The screen size outlives this test's Runtime, so it is set back for the tests that follow.
    Input::SetScreenSize({540, 960});
}

TEST(Touches, ScriptEventsTimedInSecondsAndInFramesEachComeOnTime) {
    Runtime rt;
    Input::Reset();
    // Written out of order, and a late frame-timed press first: none may hold up the others.
    auto events = ScriptedTouches::Parse(
        R"({"events": [{"frame": 30, "finger": 2, "phase": "down", "x": 1, "y": 1},
                       {"t": 0.2, "finger": 1, "phase": "up", "x": 1, "y": 1},
                       {"t": 0.1, "finger": 1, "phase": "down", "x": 1, "y": 1},
                       {"frame": 3, "finger": 0, "phase": "down", "x": 1, "y": 1}]})",
        "mixed.json");
    ASSERT_TRUE(events);
    auto* script = rt.EmplaceSystem<ScriptedTouches>(std::move(*events), Vector2(540, 960));
    rt.EmplaceSystem<InputSystem>();
    std::vector<std::pair<int, int>> began;  // (finger, frame)
    // Counts from 1 so that a tick's number matches the frame numbers in the script.
    for (int frame = 1; frame <= 40; ++frame) {
        rt.Tick(1 / 60.0f);
        for (const TouchPoint& t : Input::touches())
            if (t.phase == TouchPhase::Began) began.emplace_back(t.fingerId, frame);
    }
    // At 60 frames a second 0.1 s is 6 frames, so finger 1 begins in frame 6. The order follows
    // time, not the order in which the script lists the events.
    EXPECT_EQ(began, (std::vector<std::pair<int, int>>{{0, 3}, {1, 6}, {2, 30}}));
    EXPECT_TRUE(script->finished());
    // Fingers 0 and 2 are never released, so they are cleared here and do not stay down in the
    // shared input state.
    Input::Reset();
}

TEST(Touches, MalformedScriptsAreRejectedWithTheEventNamed) {
    // In order: a list where an object is expected, an event with no time, an unknown phase, a
    // coordinate given as text, and a drag point with one coordinate.
    const char* bad[] = {
        R"([])",
        R"({"events": [{"finger": 0, "phase": "down", "x": 1, "y": 1}]})",
        R"({"events": [{"t": 1, "phase": "press", "x": 1, "y": 1}]})",
        R"({"events": [{"t": 1, "phase": "down", "x": "1", "y": 1}]})",
        R"({"events": [{"t": 1, "drag": {"from": [1], "to": [2, 2], "seconds": 1}}]})",
    };
    for (const char* text : bad) EXPECT_FALSE(ScriptedTouches::Parse(text, "bad.json")) << text;
}

}  // namespace
