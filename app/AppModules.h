#pragma once
// The modules the game executable wires into the frame loop: content loading, physics, the
// window and renderer, and the game itself. Kept apart from main() so the loop reads plainly.

#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "engine/core/Runtime.h"

namespace ragswing {

class AppModules {
public:
    AppModules();
    ~AppModules();

    /// Sets up every module and builds the content; on failure fills `error` (exit code 1).
    bool Start(engine::Runtime& runtime, const AppOptions& options, std::string& error);
    /// Before each frame: window events. False once the window has been closed.
    bool BeginFrame();
    /// After each frame: presents the picture.
    void EndFrame();
    /// After the loop: the screenshot, closing the window.
    void Finish(const AppOptions& options);
    /// Offscreen runs advance a fixed frame time per frame (repeatable pictures).
    bool fixedFrameTime() const;
    /// A few lines on what happened, for headless and demo runs.
    void PrintSummary() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ragswing
