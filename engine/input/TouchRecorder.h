#pragma once
// TouchRecorder: writes down the raw pointer events a run's input receives, each with the frame
// it reached the input in, as a touch script ScriptedTouches plays back (`ragswing --record`).
// A recording played with the same seed on a screen of the same size hands the input the same
// events on the same frames, so a headless run repeats exactly (a windowed one repeats its
// touches; its frames took the wall clock's times).
//
// It sits between the sources and the input: after a touch script has fed the frame's events and
// after the desktop's events were queued (before the frame began), before Input::BeginFrame
// turns them into touches. Events BeginFrame held back for a later frame are not new: the
// recorder counts those left in the queue at the end of each frame and skips them.
//
//   runtime.EmplaceSystem<engine::TouchRecorder>();
//   ... run ...
//   runtime.GetSystem<engine::TouchRecorder>()->WriteFile("touches.json");

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace engine {

class TouchRecorder final : public RuntimeSystem {
public:
    /// One event as it reached the input.
    struct Entry {
        int frame = 0;  ///< Time::frameCount of the frame (1 = the first)
        PointerEvent event;
    };

    int order() const override { return -75; }  // after ScriptedTouches, before InputSystem
    void OnFrameBegin() override;
    void OnFrameEnd() override;

    const std::vector<Entry>& entries() const { return entries_; }
    /// The recording as a touch script: "screen" is the input's screen size now, every event is
    /// timed by "frame" with its position in those pixels.
    std::string ScriptText() const;
    /// Writes ScriptText to `path` (replacing it whole); false, logged with the file, on failure.
    bool WriteFile(const std::string& path) const;

private:
    std::vector<Entry> entries_;
    size_t heldBack_ = 0;  ///< events at the front of the queue that an earlier frame recorded
};

}  // namespace engine
