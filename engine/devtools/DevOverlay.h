#pragma once
// The developer overlay (Dear ImGui; not the game's UI): frame time and draw calls, the object
// tree of the live scene, the selected object's components with their reflected fields (edited in
// place), and the debug-draw toggle for physics shapes. Hidden until F1 or the backquote key.

#include <memory>

namespace engine {

class Window;
class RenderSystem;

class DevOverlay {
public:
    DevOverlay();
    ~DevOverlay();
    /// Hooks into the window's events and the render system's overlay passes.
    void Install(Window& window, RenderSystem& render);
    void Uninstall();
    bool visible = false;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
