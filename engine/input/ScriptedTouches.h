#pragma once
// Scripted touches: a JSON list of pointer events played into Input at their times, exactly like
// real touches (tests, bots, the headless demo).
//
//   {
//     "screen": [540, 960],                 // the pixel space of the coordinates (origin bottom
//     left) "events": [
//       {"t": 1.5, "finger": 0, "phase": "down", "x": 270, "y": 300},
//       {"frame": 120, "finger": 0, "phase": "up", "x": 270, "y": 200},
//       {"t": 3.0, "finger": 0, "drag": {"from": [270, 300], "to": [120, 150], "seconds": 0.5}}
//     ]
//   }
//
// "t" is in unscaled seconds since start, "frame" a frame number (1 = the first frame); "phase"
// is down, move, up or cancel. A drag presses at "from", moves along a straight line every frame
// for "seconds" and releases at "to" (add "release": false to keep the finger down).
// Coordinates are scaled from "screen" to the actual screen size.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace engine {

class ScriptedTouches final : public RuntimeSystem {
public:
    struct Event {
        double t = -1;   ///< seconds, or -1 when timed by frame
        int frame = -1;  ///< or -1 when timed by seconds
        int finger = 0;
        PointerAction action = PointerAction::Down;
        Vector2 position;  ///< script pixels
        bool isDrag = false;
        Vector2 dragTo;  ///< script pixels
        float dragSeconds = 0;
        bool dragRelease = true;
    };

    /// Parses a script; on malformed input logs one line naming the file and event and returns
    /// nullopt.
    static std::optional<std::vector<Event>> Parse(const std::string& jsonText,
                                                   const std::string& fileName,
                                                   Vector2* screen = nullptr);
    static std::unique_ptr<ScriptedTouches> LoadFile(const std::string& path);

    ScriptedTouches(std::vector<Event> events, Vector2 scriptScreen);

    int order() const override { return -100; }  // before Input::BeginFrame
    void OnFrameBegin() override;
    bool finished() const { return next_ >= events_.size() && drags_.empty(); }

private:
    struct ActiveDrag {
        Event e;
        double start;
    };
    Vector2 ToScreen(Vector2 p) const;
    std::vector<Event> events_;
    Vector2 scriptScreen_;
    size_t next_ = 0;        ///< every event before this one has been fed
    std::vector<bool> fed_;  ///< per event
    std::vector<ActiveDrag> drags_;
};

/// Turns queued pointer events into this frame's touches at the start of every frame.
class InputSystem final : public RuntimeSystem {
public:
    int order() const override { return -50; }
    void OnFrameBegin() override;
};

}  // namespace engine
