#include "engine/input/TouchRecorder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Paths.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
const char* PhaseName(PointerAction action) {
    switch (action) {
        case PointerAction::Down:
            return "down";
        case PointerAction::Move:
            return "move";
        case PointerAction::Up:
            return "up";
        case PointerAction::Cancel:
            return "cancel";
    }
    return "cancel";
}
}  // namespace

void TouchRecorder::OnFrameBegin() {
    const std::vector<PointerEvent>& queue = Input::queuedEvents();
    const int frame = Time::frameCount();
    // A reset of the input between frames empties the queue, held-back events with it.
    for (size_t i = std::min(heldBack_, queue.size()); i < queue.size(); ++i)
        entries_.push_back({frame, queue[i]});
}

void TouchRecorder::OnFrameEnd() {
    // What is queued now waits for the next frame: held back by BeginFrame, or fed by the frame's
    // own code (which a replay runs again, so it is no source's event).
    heldBack_ = Input::queuedEvents().size();
}

std::string TouchRecorder::ScriptText() const {
    using nlohmann::json;
    const Vector2 screen = Input::screenSize();
    // One event a line, as people write touch scripts by hand.
    std::string text = "{\n  \"screen\": " + json{screen.x, screen.y}.dump() + ",\n  \"events\": [";
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // Positions go out as the floats they are: a double holds a float exactly, and reading
        // it back as a float gives the same bits.
        const json event = {{"frame", e.frame},
                            {"finger", e.event.fingerId},
                            {"phase", PhaseName(e.event.action)},
                            {"x", e.event.position.x},
                            {"y", e.event.position.y}};
        text += (i == 0 ? "\n    " : ",\n    ") + event.dump();
    }
    return text + (entries_.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

bool TouchRecorder::WriteFile(const std::string& path) const {
    return Paths::WriteFileAtomic(path, ScriptText());  // logs its failure with the file
}

}  // namespace engine
