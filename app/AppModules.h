#pragma once
// The modules the game executable wires around the engine's frame loop: physics, the UI canvas,
// the renderer's extras (canvas overlay, physics debug lines, blob shadows), sound, and the
// content (the game, or a scene given with --scene). Kept apart from main() so the run reads
// plainly.

#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "engine/core/Runtime.h"

namespace engine {
struct RunContext;
}

namespace ragswing {

class AppModules {
public:
    AppModules();
    ~AppModules();

    /// The scene file a run plays: --scene, else the game's main scene.
    static std::string SceneFile(const AppOptions& options);

    /// Before the loop: the systems every run has (physics, the UI canvas).
    void Install(engine::Runtime& runtime);
    /// The loop's start hook: the renderer's extras when there is a view, then the content. On
    /// failure fills `error` (exit code 1).
    bool Start(engine::RunContext& view, const AppOptions& options, std::string& error);
    /// After the loop: the canvas overlay and sound closed.
    void Finish();
    /// A few lines on what happened, for headless and demo runs.
    void PrintSummary() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ragswing
