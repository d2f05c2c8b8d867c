#pragma once
// Draws a canvas draw list with OpenGL (3.3 core or ES 3.0, the shared subset): one small shader,
// alpha blending, no depth, textures uploaded when their version moves. Needs a current context;
// create it after the window and call Draw after the 3D view each frame.

#include <memory>

#include "engine/ui/DrawList.h"

namespace engine::ui {

class CanvasGlRenderer {
public:
    CanvasGlRenderer();
    ~CanvasGlRenderer();
    CanvasGlRenderer(const CanvasGlRenderer&) = delete;
    CanvasGlRenderer& operator=(const CanvasGlRenderer&) = delete;

    /// Compiles the shader; false (logged) when the context cannot run it.
    bool Init();
    /// Draws the list over whatever is in the framebuffer (`width` x `height` pixels).
    void Draw(const UiDrawList& list, int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::ui
