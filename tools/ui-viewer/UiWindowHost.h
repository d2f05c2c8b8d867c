#pragma once
// A small SDL window with a GL context that shows the UI canvas, for the UI viewer and the UI
// window tests while the game's own window lands in engine/platform. The left mouse button is
// finger 0 and SDL finger events are further fingers, fed to Input in pixels with the origin at
// the bottom left (X and SDL count rows from the top: row y becomes height - 1 - y).

#include <memory>
#include <string>

#include "engine/image/Image.h"
#include "engine/math/Color.h"
#include "engine/ui/DrawList.h"

namespace ragswing_tools {

struct UiWindowSettings {
    int width = 540;   ///< pixels
    int height = 960;  ///< pixels
    std::string title = "ragswing UI";
    engine::Color clearColor{0.12f, 0.16f, 0.24f, 1};
};

class UiWindowHost {
public:
    UiWindowHost();
    ~UiWindowHost();

    /// Opens the window at the screen's top left with an ES 3.0 context (else GL 3.3 core) and
    /// sets Input's screen size. False (logged) when there is no display or no context.
    bool Open(const UiWindowSettings& settings);
    /// Reads window events, feeding pointer events to Input. False once the window was closed.
    bool PumpEvents();
    /// Clears, draws the canvas list and shows the frame.
    void Present(const engine::ui::UiDrawList& list);
    /// The frame last drawn (call before Present swaps it away: Present reads it when asked).
    engine::Image lastFrame() const;
    /// Keep a copy of each presented frame for lastFrame().
    void SetCaptureFrames(bool on);
    std::string glVersion() const;
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ragswing_tools
