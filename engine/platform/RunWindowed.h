#pragma once
// The windowed (or offscreen) main loop the app calls once its scene is loaded:
//
//   engine::Runtime runtime({.headless = false});
//   ... load the scene into runtime.scene() ...
//   engine::RunWindowedOptions o;
//   o.window.width = 540; o.window.height = 960;        // --size WxH
//   o.window.offscreen = offscreenAsked;                // also chosen without a display
//   o.screenshotPath = screenshotFile;                  // --screenshot FILE ("" = none)
//   o.maxFrames = frames;                               // 0 = until the window closes or Quit
//   return engine::RunWindowed(runtime, o);
//
// It opens the window, adds the RenderSystem (and the developer overlay, toggled with F1 or
// the backquote key), runs frames at Application::targetFrameRate (offscreen runs use the fixed
// frame time 1/targetFrameRate per frame so they are repeatable), writes the screenshot of the
// last frame and returns 0, or 1 when no window/context could be made.

#include <string>

#include "engine/platform/Window.h"

namespace engine {

class Runtime;
class RenderSystem;

struct RunWindowedOptions {
    WindowSettings window;
    std::string screenshotPath;  ///< PNG of the last frame at exit; empty for none
    int maxFrames = 0;           ///< 0: run until closed or Application::Quit
    bool devOverlay = true;      ///< install the developer overlay (hidden until its key)
};

int RunWindowed(Runtime& runtime, const RunWindowedOptions& options);

}  // namespace engine
