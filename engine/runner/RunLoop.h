#pragma once
// The frame loop every program runs: the game, the tools and the tests. Headless (no window, no
// GL), offscreen (SDL's offscreen driver: pictures without a display) and windowed runs are
// options of this one loop, so they step the same frames in the same order.
//
//   engine::Runtime runtime({.headless = false});
//   engine::RunOptions o;                       // defaults: headless, no limits
//   o.headless = false;
//   o.window.offscreen = true;                  // --offscreen
//   o.maxFrames = 60;                           // --frames 60
//   o.screenshotPath = "shot.png";              // --screenshot shot.png
//   o.videoPath = "clip.mp4";                   // --video clip.mp4 (30 fps of game time)
//   o.onStart = [](engine::RunContext&) {
//       return engine::SceneLoader::Load("Scenes/Showcase.scene.json");
//   };
//   engine::RunResult r = engine::RunLoop(runtime, o);
//
// Order: the window and its GL context open (rendering runs), the render system and the
// developer overlay join the runtime, `onStart` builds the content, then frames run until a
// limit, Application::Quit, the window's close button or the back key (Escape on a desktop).
// Then the screenshot of the last frame and the video are written, components get
// OnApplicationQuit, and the window closes before RunLoop returns.
//
// Clock: a window follows the wall clock (each frame's real duration, capped by the window at
// 0.25 s); headless and offscreen runs advance `frameTime` (default 1/targetFrameRate) per frame,
// as fast as they can, so they repeat exactly.

#include <functional>
#include <optional>
#include <string>

#include "engine/platform/Window.h"

namespace engine {

class Runtime;
class RenderSystem;

/// What the loop opened, for `onStart` (null members in headless runs).
struct RunContext {
    Window* window = nullptr;
    RenderSystem* render = nullptr;
};

struct RunOptions {
    /// No window and no GL: nothing is drawn, the clock steps `frameTime` per frame.
    bool headless = true;
    /// Window size (also the screen size of a headless run), offscreen, vsync, GL profile.
    WindowSettings window;
    /// Frames to run; unset runs until quit or closed. 0 runs none.
    std::optional<long> maxFrames;
    /// Game seconds to run (scaled time, as Time::time counts); unset runs until quit or closed.
    std::optional<double> maxGameSeconds;
    /// PNG of the last frame drawn, written when the loop ends; empty for none. Its folder must
    /// exist: the loop creates no folders.
    std::string screenshotPath;
    /// Video of the frames drawn (H.264 in MP4), written when the loop ends; empty for none. One
    /// video frame per 1/videoFps s of game time, so a clip plays at the game's own pace; a
    /// frame held longer is repeated. Needs rendering; its folder must exist.
    std::string videoPath;
    int videoFps = 30;  ///< frames per second of the video
    /// The video starts at the first frame for which this returns true (the content's opening
    /// screen left out); empty: at the first frame.
    std::function<bool()> videoFrom;
    /// Installs the developer overlay in rendering runs (hidden until F1 or the backquote key).
    bool devOverlay = true;
    /// Seconds of unscaled time per frame; 0 chooses: the wall clock in a window,
    /// 1/Application::targetFrameRate otherwise.
    float frameTime = 0;
    /// Names the content in the loop's messages ("a scene with no camera"), e.g. the scene file.
    std::string contentName;
    /// Builds the content once the window and renderer exist, before the first frame. Returning
    /// false ends the run (RunEnd::StartFailed) without a frame.
    std::function<bool(RunContext&)> onStart;
};

/// Why the loop ended.
enum class RunEnd {
    FrameLimit,    ///< maxFrames reached
    TimeLimit,     ///< maxGameSeconds reached
    Quit,          ///< Application::Quit
    WindowClosed,  ///< the window's close button (or the process was asked to stop)
    Back,          ///< the back key: Escape on a desktop, a phone's back gesture
    NoWindow,      ///< no window or GL context could be made (logged)
    StartFailed,   ///< onStart returned false
};

/// The word a run report uses for `end` ("frames", "seconds", "quit", "closed", "back", ...).
const char* RunEndName(RunEnd end);

struct RunResult {
    RunEnd ended = RunEnd::Quit;
    long frames = 0;         ///< frames run
    double wallSeconds = 0;  ///< real seconds from the first frame to the end of the last
    bool screenshotWritten = false;
    bool videoWritten = false;
    long videoFrames = 0;  ///< frames in the video
    /// Real seconds spent on the video: reading the frames back and encoding them.
    double videoSeconds = 0;
    /// What went wrong when the run could not start or the screenshot was not written.
    std::string error;
};

/// Runs `runtime` as `options` say; see the top of this file.
RunResult RunLoop(Runtime& runtime, const RunOptions& options);

}  // namespace engine
