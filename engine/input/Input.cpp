/*
 * Turns queued raw pointer events into one consistent list of touches per frame. Feed appends to
 * the queue, and BeginFrame drains it into the fingers kept between frames, then rebuilds the
 * touches from those fingers. An event that would change a finger's phase twice in one frame goes
 * back into the queue for a later frame.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

using Pending = detail::InputState::Pending;
using Finger = detail::InputState::Finger;

void Input::Feed(int fingerId, PointerAction action, Vector2 position) {
    S().queue.push_back({fingerId, action, position});
}

// Fingers vanish without an Ended or Canceled touch. The screen size and the UI test stay as they
// were.
void Input::Reset() {
    detail::InputState& s = S();
    s.queue.clear();
    s.fingers.clear();
    s.touches.clear();
    s.keyQueue.clear();
    s.keysDown.clear();
}

void Input::BeginFrame(float dt) {
    detail::InputState& s = S();
    s.keysDown.swap(s.keyQueue);  // both keep their capacity: no allocation per frame
    s.keyQueue.clear();
    std::vector<Finger>& fingers = s.fingers;
    // Fingers that ended last frame are gone now.
    std::erase_if(fingers, [](const Finger& f) { return f.endedThisFrame; });
    // Runs before events are applied, so several moves in one frame add up to one delta: from x =
    // 8, moves to 10 and 14 give 6.
    for (Finger& f : fingers) {
        f.lastPosition = f.position;
        f.began = false;
        f.sinceChange += dt;
    }

    std::vector<Pending> later;  // events that must wait for a later frame
    std::vector<int> changed;    // fingers that went down or up this frame
    for (const Pending& e : s.queue) {
        // Once one event of a finger waits, its later ones must wait too, or they would overtake
        // it. Down, Up, Down queued together play as Began, Ended, Began over three frames.
        bool fingerWaits = std::any_of(later.begin(), later.end(),
                                       [&](const Pending& p) { return p.fingerId == e.fingerId; });
        if (fingerWaits) {
            later.push_back(e);
            continue;
        }
        auto it = std::find_if(fingers.begin(), fingers.end(),
                               [&](const Finger& f) { return f.id == e.fingerId; });
        bool changedThisFrame =
            std::find(changed.begin(), changed.end(), e.fingerId) != changed.end();
        switch (e.action) {
            case PointerAction::Down:
                if (it != fingers.end()) {
                    if (changedThisFrame)
                        later.push_back(e);  // up and down again: next frame
                    else
                        it->position = e.position;  // a repeated press is a move
                    break;
                }
                fingers.push_back(
                    {e.fingerId, e.position, e.position, 0, true, false, false, true});
                changed.push_back(e.fingerId);
                break;
            case PointerAction::Move:
                if (it == fingers.end()) break;  // a move without a press (hovering mouse)
                // A finger in `changed` that did not begin has ended this frame, so the move waits
                // behind its release. A move after a fresh press is applied at once.
                if (changedThisFrame && !it->began) {
                    later.push_back(e);
                    break;
                }
                it->position = e.position;
                break;
            case PointerAction::Up:
            case PointerAction::Cancel:
                if (it == fingers.end()) break;
                if (changedThisFrame) {  // pressed this very frame: release next frame
                    later.push_back(e);
                    break;
                }
                it->position = e.position;
                // The finger stays listed so this frame can still report its end; the next
                // BeginFrame erases it.
                it->endedThisFrame = true;
                it->canceled = e.action == PointerAction::Cancel;
                changed.push_back(e.fingerId);
                break;
        }
    }
    s.queue = std::move(later);

    s.touches.clear();
    for (Finger& f : fingers) {
        TouchPoint t;
        t.fingerId = f.id;
        t.position = f.position;
        t.deltaPosition = f.began ? Vector2::zero : f.position - f.lastPosition;
        if (f.began)
            t.phase = TouchPhase::Began;
        else if (f.endedThisFrame)
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else if (t.deltaPosition.sqrMagnitude() > 0)
            t.phase = TouchPhase::Moved;
        else
            t.phase = TouchPhase::Stationary;
        // Stationary frames keep adding to sinceChange, so a move after two still frames of 0.02 s
        // reports 0.06.
        if (t.phase != TouchPhase::Stationary) {
            t.deltaTime = f.sinceChange;
            f.sinceChange = 0;
        }
        s.touches.push_back(t);
    }
}

}  // namespace engine
