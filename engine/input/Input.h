#pragma once
// Touch input as game code sees it: per-frame touches with finger ids, phases and positions in
// screen pixels (origin bottom left). Sources (the desktop's mouse and fingers, a touch script)
// only queue raw pointer events; Input::BeginFrame turns them into this frame's touches, so every
// source gives exactly the same touches.

#include <functional>
#include <vector>

#include "engine/base/RuntimeState.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame.
struct TouchPoint {
    int fingerId = 0;
    Vector2 position;       ///< pixels, origin bottom left
    Vector2 deltaPosition;  ///< pixels moved since the previous frame
    float deltaTime = 0;    ///< seconds since the previous change
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class PointerAction : uint8_t { Down, Move, Up, Cancel };

/// The desktop keys game code may ask for (a phone has none): developer tools' shortcuts.
enum class KeyCode : uint8_t { F1, F2, F3, F4, F12, Backquote, Tab };

/// A raw pointer event as a source queued it, before BeginFrame turns it into touches.
struct PointerEvent {
    int fingerId = 0;
    PointerAction action = PointerAction::Down;
    Vector2 position;  ///< pixels, origin bottom left
};

namespace detail {
/// The touch state of one runtime.
struct InputState {
    using Pending = PointerEvent;
    struct Finger {
        int id;
        Vector2 position, lastPosition;
        float sinceChange = 0;
        bool down = false;
        bool endedThisFrame = false;
        bool canceled = false;
        bool began = false;
    };
    std::vector<Pending> queue;
    std::vector<Finger> fingers;
    std::vector<TouchPoint> touches;
    std::vector<KeyCode> keyQueue;  ///< pressed since the last BeginFrame
    std::vector<KeyCode> keysDown;  ///< pressed in this frame
    Vector2 screenSize{540, 960};
    std::function<bool(Vector2)> overUiTest;
};
}  // namespace detail

/// Touches of the runtime current on this thread.
class Input {
public:
    /// Touches of this frame, in the order their fingers went down.
    static int touchCount() { return static_cast<int>(S().touches.size()); }
    static const TouchPoint& GetTouch(int index) { return S().touches.at(index); }
    static const std::vector<TouchPoint>& touches() { return S().touches; }
    static bool touchSupported() { return true; }

    /// Queues a raw pointer event for the next BeginFrame (position in pixels, origin bottom left).
    static void Feed(int fingerId, PointerAction action, Vector2 position);
    /// The raw events waiting for the next BeginFrame, in the order they were queued: first those
    /// an earlier BeginFrame held back for a later frame, then those fed since (a recorder reads
    /// them).
    static const std::vector<PointerEvent>& queuedEvents() { return S().queue; }

    /// Builds this frame's touches from the queued events. A finger changes phase at most once per
    /// frame: a press and release queued in the same frame give Began now and Ended next frame.
    static void BeginFrame(float unscaledDeltaTime);

    /// Queues a key press for the next BeginFrame (the window's keyboard).
    static void FeedKey(KeyCode key) { S().keyQueue.push_back(key); }
    /// Whether `key` was pressed in this frame.
    static bool GetKeyDown(KeyCode key) {
        for (KeyCode k : S().keysDown)
            if (k == key) return true;
        return false;
    }
    /// Size of the screen the pixel coordinates refer to.
    static Vector2 screenSize() { return S().screenSize; }
    static void SetScreenSize(Vector2 pixels) { S().screenSize = pixels; }

    /// Whether a pixel position is over a UI raycast target; the UI canvas installs the test.
    static bool IsPointerOverUI(Vector2 position) {
        const auto& test = S().overUiTest;
        return test ? test(position) : false;
    }
    static bool IsPointerOverUI(const TouchPoint& t) { return IsPointerOverUI(t.position); }
    static void SetPointerOverUITest(std::function<bool(Vector2)> test) {
        S().overUiTest = std::move(test);
    }

    /// Forgets every finger and queued event (tests, scene reloads).
    static void Reset();

private:
    static detail::InputState& S() { return RuntimeState::Current().Get<detail::InputState>(); }
};

}  // namespace engine
