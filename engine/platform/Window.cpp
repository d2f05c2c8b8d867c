#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/image/Image.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
/// The key game code may ask for (Input::GetKeyDown), if `sym` is one.
std::optional<KeyCode> GameKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_F2:
            return KeyCode::F2;
        case SDLK_F3:
            return KeyCode::F3;
        case SDLK_F4:
            return KeyCode::F4;
        case SDLK_F12:
            return KeyCode::F12;
        case SDLK_BACKQUOTE:
            return KeyCode::Backquote;
        case SDLK_TAB:
            return KeyCode::Tab;
        default:
            return std::nullopt;
    }
}

#ifdef __EMSCRIPTEN__
constexpr bool kCanvasOnly = true;  // the page's canvas is the only surface there is
// In a browser the frame is shown when the page's script returns to it: the loop sleeps until
// the next animation frame (Asyncify keeps its stack), which paces it at the screen's rate. The
// link names it among Asyncify's imports (web/Page.cmake); SDL's own sleep on a swap (a timer,
// not the screen's pace) is switched off.
EM_JS(void, WaitForAnimationFrame, (), {
    Asyncify.handleSleep(function(wakeUp) { requestAnimationFrame(function() { wakeUp(); }); });
});
#else
constexpr bool kCanvasOnly = false;
#endif

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#else
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
#endif
}

void SetGlAttributes(bool gles) {
    SDL_GL_ResetAttributes();
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// Offscreen, nothing is shown, so nothing else would make the loop wait for the rasteriser: a
// software GL would queue frame after frame (hundreds of MB over a long run, and the run's end
// waiting for the backlog). Each frame's fence is waited for once the next frame is submitted.
void FinishFrame(void*& fence) {
    if (!fence) return;
    auto sync = static_cast<GLsync>(fence);
    // Flushing first, so the wait cannot stall on commands never sent; no time limit, as a swap
    // would have none either.
    while (glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull) ==
           GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(sync);
    fence = nullptr;
}
}  // namespace

Window::~Window() {
    Destroy();
}

bool Window::Create(const WindowSettings& s) {
    Destroy();
    offscreen_ = s.offscreen || !HasDisplay();
    // SDL reads the driver choice at init; a caller's explicit SDL_VIDEODRIVER wins. A page
    // draws on its canvas either way: offscreen there means the fixed frame time alone.
    if (offscreen_ && !kCanvasOnly)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);        // an earlier offscreen window in this process
#ifdef __EMSCRIPTEN__
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");  // Present waits for the animation frame
#endif
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a touch is a finger, never also a mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // and the mouse never a finger
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (!offscreen_) {
            Log::Warning("Window: no display ({}); drawing offscreen", SDL_GetError());
            offscreen_ = true;
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error("Window: SDL video does not start: {}", SDL_GetError());
            return false;
        }
    }
    sdlInited_ = true;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    int w = std::max(1, s.width), h = std::max(1, s.height);
    // Desktop GL first (or ES when asked), then the other profile; a page has WebGL2 (ES 3.0) alone.
    const bool esFirst = s.gles || kCanvasOnly;
    for (bool gles : {esFirst, !esFirst}) {
        SetGlAttributes(gles);
        window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                   SDL_WINDOWPOS_UNDEFINED, w, h, flags);
        if (!window_) continue;
        context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(window_));
        if (context_) break;
        Log::Warning("Window: no OpenGL {} context: {}", gles ? "ES 3.0" : "3.3 core",
                     SDL_GetError());
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        window_ = nullptr;
    }
    if (!window_ || !context_) {
        Log::Error("Window: cannot create a window with an OpenGL context: {}", SDL_GetError());
        Destroy();
        return false;
    }
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), context_);
    portraitAspect_ = s.portraitAspect;
    backRequested_ = false;
#ifdef __EMSCRIPTEN__
    vsyncOn_ = true;  // each frame waits for the browser's next one (Present)
#else
    vsyncOn_ = s.vsync && !offscreen_ && SDL_GL_SetSwapInterval(1) == 0;
#endif
    if (!vsyncOn_) SDL_GL_SetSwapInterval(0);
    auto screenSaver = [](bool neverSleep) {
        if (neverSleep)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    };
    screenSaver(Application::neverSleep());
    Application::SetOnNeverSleepChanged(screenSaver);
    UpdateSize();
    lastTick_ = frameStart_ = SDL_GetPerformanceCounter();
    Log::Info("Window: {}x{} pixels on the {} driver, {}", drawableW_, drawableH_, driver(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

void Window::Destroy() {
    if (context_) {
        FinishFrame(frameInFlight_);
        RenderSystem::OnContextDestroyed();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    context_ = nullptr;
    window_ = nullptr;
    if (sdlInited_) {
        Application::SetOnNeverSleepChanged(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        sdlInited_ = false;
    }
}

std::string Window::driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void Window::UpdateSize() {
    SDL_Window* win = static_cast<SDL_Window*>(window_);
    SDL_GetWindowSize(win, &windowW_, &windowH_);
    SDL_GL_GetDrawableSize(win, &drawableW_, &drawableH_);
    if (drawableW_ <= 0 || drawableH_ <= 0) drawableW_ = windowW_, drawableH_ = windowH_;
    // A landscape window shows the portrait game between bars, as a phone held upright would.
    viewX_ = viewY_ = 0;
    viewW_ = drawableW_;
    viewH_ = drawableH_;
    if (portraitAspect_ > 0 && drawableW_ > drawableH_) {
        viewW_ = std::max(1, int(std::lround(float(drawableH_) * portraitAspect_)));
        viewX_ = (drawableW_ - viewW_) / 2;
    }
    Screen::SetSize(viewW_, viewH_);
    Screen::SetViewOrigin(viewX_, viewY_);
    Input::SetScreenSize(Vector2(float(viewW_), float(viewH_)));
}

bool Window::ToViewPixels(float wx, float wy, Vector2& out) const {
    // Window points are scaled to drawable pixels on high-DPI screens; y flips to bottom-up.
    float sx = windowW_ > 0 ? float(drawableW_) / windowW_ : 1;
    float sy = windowH_ > 0 ? float(drawableH_) / windowH_ : 1;
    // Rows count from the top in window coordinates: row wy is pixel row H - 1 - wy from the
    // bottom (a press on the top row is inside the screen, on the bottom row at 0).
    out = Vector2(wx * sx - float(viewX_), float(drawableH_) - (wy + 1) * sy - float(viewY_));
    return out.x >= 0 && out.x <= float(viewW_) && out.y >= 0 && out.y <= float(viewH_);
}

int Window::FingerSlot(int64_t sdlFinger, bool down) {
    for (const auto& [f, slot] : fingers_)
        if (f == sdlFinger) return slot;
    if (!down) return -1;
    // The lowest id free (the mouse holds 0 while its button is down), so a phone's first finger
    // is finger 0 as game code expects.
    for (int slot = 0;; ++slot) {
        bool used = mouseDown_ && slot == 0;
        for (const auto& [f, s] : fingers_) used = used || s == slot;
        if (!used) {
            fingers_.emplace_back(sdlFinger, slot);
            return slot;
        }
    }
}

void Window::ReleaseFinger(int64_t sdlFinger) {
    std::erase_if(fingers_, [&](const auto& p) { return p.first == sdlFinger; });
}

bool Window::PumpEvents() {
    if (!window_) return false;
    bool open = true;
    SDL_Event e;
    Vector2 p;
    while (SDL_PollEvent(&e)) {
        if (onEvent && onEvent(e)) continue;
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        open = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateSize();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Application::NotifyFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        Application::NotifyFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        Application::NotifyPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        Application::NotifyPause(false);
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                const bool onView = ToViewPixels(float(e.button.x), float(e.button.y), p);
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // A press on the bars is no touch; a touch dragged onto them still ends.
                if (down && !onView) break;
                if (!down && !mouseDown_) break;
                mouseDown_ = down;
                Input::Feed(0, down ? PointerAction::Down : PointerAction::Up, p);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                ToViewPixels(float(e.motion.x), float(e.motion.y), p);
                Input::Feed(0, PointerAction::Move, p);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Touch positions are normalised 0..1 over the window, origin top left.
                const bool onView = ToViewPixels(e.tfinger.x * float(windowW_),
                                                 e.tfinger.y * float(windowH_) - 1, p);
                const bool down = e.type == SDL_FINGERDOWN;
                if (down && !onView) break;  // on the bars
                int id = FingerSlot(int64_t(e.tfinger.fingerId), down);
                if (id < 0) break;  // a finger we never saw go down
                if (e.type == SDL_FINGERUP) ReleaseFinger(int64_t(e.tfinger.fingerId));
                PointerAction a = e.type == SDL_FINGERDOWN ? PointerAction::Down
                                  : e.type == SDL_FINGERUP ? PointerAction::Up
                                                           : PointerAction::Move;
                Input::Feed(id, a, p);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                // Escape is the desktop's back key: it leaves the game as a phone's back gesture.
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    backRequested_ = true;
                if (const std::optional<KeyCode> key = GameKey(e.key.keysym.sym))
                    Input::FeedKey(*key);
                if (onKey) onKey(e.key.keysym.sym);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                Application::NotifyPause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                Application::NotifyPause(false);
                break;
        }
    }
    return open;
}

void Window::Present() {
    if (!window_) return;
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
#ifdef __EMSCRIPTEN__
    WaitForAnimationFrame();
#endif
    if (offscreen_ && !kCanvasOnly) {
        // One frame in flight: this frame's fence is set, then the previous one is waited for,
        // so the next frame's hooks still overlap this frame's rasterising.
        void* done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        FinishFrame(frameInFlight_);
        frameInFlight_ = done;
    }
    int fps = Application::targetFrameRate();
    // Offscreen runs are not watched: they go as fast as they can.
    if (!vsyncOn_ && !offscreen_ && fps > 0) {
        // Sleep most of the remaining frame, then spin the last millisecond for an even pace.
        const double freq = double(SDL_GetPerformanceFrequency());
        const double target = 1.0 / fps;
        double elapsed = double(SDL_GetPerformanceCounter() - frameStart_) / freq;
        if (elapsed < target - 0.002) SDL_Delay(Uint32((target - elapsed - 0.001) * 1000));
        while (double(SDL_GetPerformanceCounter() - frameStart_) / freq < target) {
        }
    }
    frameStart_ = SDL_GetPerformanceCounter();
}

float Window::FrameDeltaSeconds() {
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = double(now - lastTick_) / double(SDL_GetPerformanceFrequency());
    lastTick_ = now;
    return float(std::min(dt, 0.25));
}

bool Window::SaveScreenshot(const std::string& path, std::string* error) {
    std::string err = "no window";
    if (window_) {
        Image img = RenderSystem::ReadPixels(drawableW_, drawableH_);
        if (WritePng(path, img, &err)) return true;
    }
    Log::Error("Window: screenshot {} not written: {}", path, err);
    if (error) *error = "screenshot " + path + " not written: " + err;
    return false;
}

}  // namespace engine
