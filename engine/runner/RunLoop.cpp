#include "engine/runner/RunLoop.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/devtools/DevOverlay.h"
#include "engine/image/Image.h"
#include "engine/input/Input.h"
#include "engine/platform/SystemUrlOpener.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/video/VideoEncoder.h"

namespace engine {

const char* RunEndName(RunEnd end) {
    switch (end) {
        case RunEnd::FrameLimit:
            return "frames";
        case RunEnd::TimeLimit:
            return "seconds";
        case RunEnd::Quit:
            return "quit";
        case RunEnd::WindowClosed:
            return "closed";
        case RunEnd::Back:
            return "back";
        case RunEnd::NoWindow:
            return "no window";
        case RunEnd::StartFailed:
            return "start failed";
    }
    return "?";
}

namespace {

/// The limit this run has reached after `frames` frames, if any.
std::optional<RunEnd> LimitReached(const RunOptions& o, long frames) {
    if (o.maxFrames && frames >= *o.maxFrames) return RunEnd::FrameLimit;
    // A small tolerance: sixty 1/60 s frames make 1 s even though the sum rounds below it.
    if (o.maxGameSeconds && Time::timeAsDouble() + 1e-9 >= *o.maxGameSeconds)
        return RunEnd::TimeLimit;
    if (Application::quitRequested()) return RunEnd::Quit;
    return std::nullopt;
}

/// The window, renderer and overlay of a rendering run, closed in the right order on exit.
struct View {
    std::unique_ptr<Window> window;
    RenderSystem* render = nullptr;
    DevOverlay overlay;
    Runtime* runtime = nullptr;

    bool Open(Runtime& rt, const RunOptions& o) {
        runtime = &rt;
        window = std::make_unique<Window>();
        if (!window->Create(o.window)) return false;
        render = rt.GetSystem<RenderSystem>();
        if (!render) render = rt.EmplaceSystem<RenderSystem>();  // shaders compile on frame 1
        if (o.devOverlay) overlay.Install(*window, *render);
        // A window a person sees opens web addresses in the desktop's browser; offscreen runs
        // (screenshots, tests) keep the recording opener.
        if (!o.window.offscreen) Url::Install(std::make_unique<SystemUrlOpener>());
        return true;
    }

    bool SaveScreenshot(const std::string& path, RunResult& r) {
        r.screenshotWritten = window->SaveScreenshot(path, &r.error);
        if (r.screenshotWritten) Log::Info("screenshot: {}", path);
        return r.screenshotWritten;
    }

    ~View() {
        if (!window) return;
        overlay.Uninstall();
        if (render) {
            // Its GPU objects go while the context still exists; a renderer left in the runtime
            // would draw into a closed window.
            runtime->RemoveSystem(render);
            render->OnShutdown();
        }
    }
};

/// The video of a rendering run: a frame each 1/fps s of game time from the frame videoFrom
/// first allows, read back from the frame just drawn (before Present, like the screenshot).
class VideoRecording {
public:
    bool Open(const RunOptions& o, Window& window, RunResult& r) {
        fps_ = o.videoFps;
        from_ = o.videoFrom;
        const auto start = std::chrono::steady_clock::now();
        const bool opened = encoder_.Open(
            o.videoPath,
            {.width = window.drawableWidth(), .height = window.drawableHeight(), .fps = fps_});
        r.videoSeconds += Since(start);
        if (!opened) r.error = encoder_.error();
        return opened;
    }
    /// After a frame is drawn: the frames of the video due by now.
    void Frame(Window& window, RunResult& r) {
        if (!encoder_.isOpen()) return;
        if (!started_) {
            if (from_ && !from_()) return;
            started_ = true;
            start_ = Time::timeAsDouble();
        }
        const double now = Time::timeAsDouble() - start_ + 1e-9;
        if (now < next_) return;
        const auto start = std::chrono::steady_clock::now();
        const Image picture =
            RenderSystem::ReadPixels(window.drawableWidth(), window.drawableHeight());
        for (; now >= next_; next_ = double(++due_) / fps_)
            if (!encoder_.AddFrame(picture)) {
                r.error = encoder_.error();  // the recording is abandoned; the run goes on
                break;
            }
        r.videoSeconds += Since(start);
    }
    void Finish(RunResult& r) {
        if (!encoder_.isOpen()) return;
        const auto start = std::chrono::steady_clock::now();
        r.videoFrames = encoder_.frameCount();
        r.videoWritten = encoder_.Finish();
        if (!r.videoWritten && r.error.empty()) r.error = encoder_.error();
        r.videoSeconds += Since(start);
    }

private:
    static double Since(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    VideoEncoder encoder_;
    std::function<bool()> from_;
    bool started_ = false;
    double start_ = 0;  ///< game time of the video's first frame, seconds
    int fps_ = 30;
    long due_ = 0;     ///< video frames written so far
    double next_ = 0;  ///< video time of the next frame, seconds
};

/// F12 in a window: the frame just drawn as <data dir>/screenshots/ragswing-<frame>.png.
void SaveNumberedScreenshot(View& view, RunResult& result) {
    const std::filesystem::path dir = Paths::DataDir() / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = (dir / fmt::format("ragswing-{:06d}.png", result.frames)).string();
    RunResult shot;  // a failed picture is logged, never the run's error
    if (!view.SaveScreenshot(path, shot)) Log::Warning("screenshot: {}", shot.error);
}


}  // namespace

RunResult RunLoop(Runtime& runtime, const RunOptions& o) {
    RunResult result;
    View view;
    if (!o.headless && !view.Open(runtime, o)) {
        result.ended = RunEnd::NoWindow;
        result.error = "cannot open a window or an offscreen GL context (the log says why)";
        return result;
    }
    if (o.headless) {
        // The screen a headless run pretends to have: cameras and canvases lay out for it.
        Screen::SetSize(o.window.width, o.window.height);
        Input::SetScreenSize(Screen::size());
    }
    VideoRecording video;
    if (view.window && !o.videoPath.empty() && !video.Open(o, *view.window, result)) {
        result.ended = RunEnd::StartFailed;
        return result;
    }
    RunContext context{view.window.get(), view.render};
    if (o.onStart && !o.onStart(context)) {
        result.ended = RunEnd::StartFailed;
        return result;
    }

    Window* window = view.window.get();
    const bool wallClock = window && !window->isOffscreen() && o.frameTime <= 0;
    const int fps = Application::targetFrameRate();
    const float fixedFrame = o.frameTime > 0 ? o.frameTime : 1.0f / float(fps > 0 ? fps : 60);
    const auto wallStart = std::chrono::steady_clock::now();
    if (window) window->FrameDeltaSeconds();  // the first frame's clock starts now

    bool pictured = false;  // the screenshot was taken of the last frame before presenting it
    for (;;) {
        if (auto limit = LimitReached(o, result.frames)) {
            result.ended = *limit;
            break;
        }
        if (window) {
            if (!window->PumpEvents()) {
                result.ended = RunEnd::WindowClosed;
                break;
            }
            if (window->backRequested()) {
                result.ended = RunEnd::Back;
                break;
            }
        }
        // The first windowed frame takes the fixed step: the time before it was spent loading.
        const float dt = wallClock && result.frames > 0 ? window->FrameDeltaSeconds() : fixedFrame;
        runtime.Tick(dt);
        ++result.frames;
        if (result.frames == 1 && Camera::allCameras().empty()) {
            // Said after the first frame: a script may make its camera in Awake or Start.
            Log::Warning("{}: the scene has no camera, so a window shows nothing of it but its UI",
                         o.contentName.empty() ? "the content" : o.contentName);
        }
        if (window) video.Frame(*window, result);
        const bool last = LimitReached(o, result.frames).has_value();
        if (last && window && !o.screenshotPath.empty()) {
            view.SaveScreenshot(o.screenshotPath, result);  // before Present: the back buffer
            pictured = true;
        }
        if (window && !last && Input::GetKeyDown(KeyCode::F12)) SaveNumberedScreenshot(view, result);
        if (window) window->Present();
    }
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (window && !o.screenshotPath.empty() && !pictured) {
        // Closed mid-run: the final state drawn once more for the picture.
        view.render->RenderFrame();
        view.SaveScreenshot(o.screenshotPath, result);
    }
    video.Finish(result);
    Application::NotifyQuitting();
    return result;
}

}  // namespace engine
