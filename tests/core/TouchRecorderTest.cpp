// The touch recorder: a run's raw pointer events, each on the frame the input received it, written
// as a touch script; played back, the script gives the input the same touches on the same frames,
// bit for bit, whatever fed them (the desktop between frames, a touch script inside the frame)
// and however the input held them back.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/input/TouchRecorder.h"

using namespace engine;

namespace {

/// One touch as game code saw it, with the frame.
struct Seen {
    int frame, finger;
    TouchPhase phase;
    Vector2 position, delta;
};

bool SameBits(const std::vector<Seen>& a, const std::vector<Seen>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const Seen &x = a[i], &y = b[i];
        if (x.frame != y.frame || x.finger != y.finger || x.phase != y.phase ||
            std::memcmp(&x.position, &y.position, sizeof(Vector2)) != 0 ||
            std::memcmp(&x.delta, &y.delta, sizeof(Vector2)) != 0)
            return false;
    }
    return true;
}

/// What a run gave: the touches game code saw and the recording of them.
struct Played {
    std::vector<Seen> touches;
    std::vector<TouchRecorder::Entry> entries;
    std::string recording;
};

/// Runs `frames` frames with the touch script `script` (may be empty) and the input, calling
/// `between(frame)` before each frame as the desktop's event pump does.
Played Play(int frames, const std::string& script, const std::function<void(int)>& between) {
    Runtime rt;
    Input::SetScreenSize({540, 960});
    if (!script.empty()) {
        Vector2 screen;
        auto events = ScriptedTouches::Parse(script, "script.json", &screen);
        EXPECT_TRUE(events) << script;
        if (events) rt.EmplaceSystem<ScriptedTouches>(std::move(*events), screen);
    }
    TouchRecorder* recorder = rt.EmplaceSystem<TouchRecorder>();
    rt.EmplaceSystem<InputSystem>();
    Played out;
    for (int frame = 1; frame <= frames; ++frame) {
        if (between) between(frame);
        rt.Tick(1 / 60.0f);
        for (const TouchPoint& t : Input::touches())
            out.touches.push_back({frame, t.fingerId, t.phase, t.position, t.deltaPosition});
    }
    out.entries = recorder->entries();
    out.recording = recorder->ScriptText();
    return out;
}

TEST(TouchRecorder, ARecordingPlaysBackTheSameTouchesOnTheSameFrames) {
    // A touch script's drag (odd positions along its line) and taps, and between frames what a
    // desktop feeds: a press and release in one frame (the release held back a frame),
    // down-up-down in one frame (held back twice), a second finger, a cancel, a move without a
    // press, a position that scaling from the script's screen to the same screen would change.
    const std::string script = R"({"screen": [540, 960], "events": [
        {"t": 0.05, "finger": 0, "drag": {"from": [10.3, 20.7], "to": [333.3, 901.1], "seconds": 0.37}},
        {"frame": 40, "finger": 3, "phase": "down", "x": 5, "y": 5},
        {"frame": 40, "finger": 3, "phase": "up", "x": 6, "y": 5}]})";
    auto desktop = [](int frame) {
        if (frame == 5) {
            Input::Feed(1, PointerAction::Down, {100.25f, 200.5f});
            Input::Feed(1, PointerAction::Up, {101.75f, 200.5f});
        }
        if (frame == 12) {
            Input::Feed(2, PointerAction::Down, {1, 2});
            Input::Feed(2, PointerAction::Up, {1, 2});
            Input::Feed(2, PointerAction::Down, {3, 4});
        }
        if (frame == 20) Input::Feed(2, PointerAction::Move, {7.125f, 8});
        if (frame == 30) Input::Feed(2, PointerAction::Cancel, {7.125f, 8});
        if (frame == 33) Input::Feed(4, PointerAction::Move, {9, 9});
        // A position that p * 540 / 540 (and p * 960 / 960) does not give back.
        if (frame == 35) Input::Feed(5, PointerAction::Down, {253.919571f, 948.845215f});
        if (frame == 36) Input::Feed(5, PointerAction::Up, {253.919571f, 948.845215f});
    };
    const Played live = Play(60, script, desktop);
    ASSERT_FALSE(live.touches.empty());
    // Every event fed is written once, held back or not: the drag's, the script's two taps and
    // the desktop's ten.
    int drag = 0;
    for (const TouchRecorder::Entry& e : live.entries) drag += e.event.fingerId == 0;
    EXPECT_GT(drag, 2);
    EXPECT_EQ(int(live.entries.size()), drag + 2 + 10) << live.recording;

    const Played replayed = Play(60, live.recording, nullptr);
    EXPECT_TRUE(SameBits(live.touches, replayed.touches)) << live.recording;
    EXPECT_EQ(replayed.recording, live.recording) << "a replay records what it played";
}

}  // namespace
