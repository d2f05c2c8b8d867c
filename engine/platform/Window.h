#pragma once
// The desktop window (SDL2) with its OpenGL context, events and frame pacing. Without a display
// (no DISPLAY/WAYLAND_DISPLAY, or when asked) it uses SDL's offscreen video driver: the same
// renderer draws into an invisible surface, so tools and tests write PNGs with no X server.
//
//   engine::Window window;
//   if (!window.Create({.width = 540, .height = 960, .title = "ragswing"})) return 1;
//   engine::Runtime runtime({.headless = false});
//   runtime.EmplaceSystem<engine::RenderSystem>();
//   while (window.PumpEvents() && !engine::Application::quitRequested()) {
//       runtime.Tick(window.FrameDeltaSeconds());
//       window.Present();   // swaps, then waits for the target frame rate
//   }
//   window.SaveScreenshot("shot.png");   // the last frame drawn
//
// Events: the left mouse button is finger 0 and touch-screen fingers take the lowest free ids
// (a phone's first finger is 0), all through Input::Feed in pixels of the game's view with the
// origin at its bottom left; mouse events SDL synthesises from touches are dropped so a touch
// never counts twice. Window focus and minimising reach Application::NotifyFocus / NotifyPause;
// closing the window ends PumpEvents; Escape (a phone's back key) sets backRequested. F1 (or the
// backquote key) toggles the developer overlay when one is installed (onKey).
//
// The game's view: a portrait game in a window wider than tall is drawn in a centred portrait
// viewport with bars at the sides (WindowSettings::portraitAspect), not stretched over the whole
// window. Screen and Input sizes are the view's; presses on the bars reach nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

union SDL_Event;

namespace engine {

struct Vector2;

struct WindowSettings {
    int width = 540;   ///< pixels
    int height = 960;  ///< pixels
    /// Never shows a window: SDL's offscreen driver (also the fallback without a display).
    bool offscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool highDpi = true;
    /// Ask for an OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core (phones' profile).
    bool gles = false;
    /// Width / height of the game's view in a window wider than tall (a phone held upright);
    /// the rest of the window is bars. 0 lets the view fill any window.
    float portraitAspect = 9.0f / 16.0f;
    std::string title = "ragswing";
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and makes its GL context current. False (logged) when no context can be
    /// made at all.
    bool Create(const WindowSettings& settings);
    void Destroy();

    /// Handles pending events. False once the window was closed (or SDL asked to quit).
    bool PumpEvents();
    /// True once Escape (or a phone's back key) was pressed and not taken by the overlay.
    bool backRequested() const { return backRequested_; }
    /// Shows the frame just drawn, then sleeps to hold Application::targetFrameRate when vsync
    /// does not already. Offscreen windows are not held to a frame rate; they wait for the frame
    /// before this one to be drawn, so the GL side never falls behind a long run.
    void Present();
    /// Seconds since the previous call (capped at 0.25), for Runtime::Tick.
    float FrameDeltaSeconds();

    /// Writes the frame just drawn (the back buffer, bars included) as a PNG file: call after the
    /// render and before Present (after Present the back buffer is undefined). The file's folder
    /// must exist. On failure returns false, logged, with the reason in `error` when given.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

    int drawableWidth() const { return drawableW_; }   ///< pixels, bars included
    int drawableHeight() const { return drawableH_; }  ///< pixels, bars included
    bool isOffscreen() const { return offscreen_; }
    bool isOpen() const { return window_ != nullptr; }
    /// The SDL video driver in use ("x11", "wayland", "offscreen").
    std::string driver() const;

    /// Every SDL event, before the window handles it (the developer overlay feeds ImGui). Return
    /// true to consume it.
    std::function<bool(const SDL_Event&)> onEvent;
    /// Key presses by SDL keycode (after onEvent).
    std::function<void(int32_t keycode)> onKey;

    void* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

private:
    void UpdateSize();
    /// A point in window coordinates (origin top left) as pixels of the game's view (origin
    /// bottom left); false when it lies on the bars.
    bool ToViewPixels(float windowX, float windowY, Vector2& out) const;
    int FingerSlot(int64_t sdlFinger, bool down);
    void ReleaseFinger(int64_t sdlFinger);
    std::vector<std::pair<int64_t, int>> fingers_;  // SDL finger id -> our finger id
    void* window_ = nullptr;                        // SDL_Window*
    void* context_ = nullptr;                       // SDL_GLContext
    void* frameInFlight_ = nullptr;  // GLsync: the offscreen frame the GL side is still drawing
    bool offscreen_ = false, vsyncOn_ = false, sdlInited_ = false;
    int drawableW_ = 0, drawableH_ = 0, windowW_ = 0, windowH_ = 0;
    float portraitAspect_ = 0;
    int viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;  // the game's view in drawable pixels
    uint64_t lastTick_ = 0, frameStart_ = 0;
    bool mouseDown_ = false;
    bool backRequested_ = false;
};

}  // namespace engine
