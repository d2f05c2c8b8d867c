/*
 * Runs the viewer's window in three stages: opening sets up SDL, a GL context and the canvas
 * renderer; each frame then drains the event queue into Input and draws one canvas list; closing
 * takes the GL parts down again. Both opening and window resizes store the drawable size, which
 * drawing, screen capture and the pointer flip all read. The caller must open the window before
 * presenting, and pump events and present on the thread that holds the GL context.
 */
#include "tools/ui-viewer/UiWindowHost.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <map>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasTexture.h"
#include "engine/ui/gl/CanvasGlRenderer.h"

namespace ragswing_tools {

using namespace engine;

struct UiWindowHost::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<ui::CanvasGlRenderer> canvas;
    UiWindowSettings settings;
    int width = 0, height = 0;
    bool capture = false;
    Image frame;
    std::map<SDL_FingerID, int> fingers;  // SDL finger -> our finger id (1, 2, ...)

    // Flips a row counted from the top into one counted from the bottom: with a height of 960, row
    // 0 becomes 959 and row 959 becomes 0.
    Vector2 FromWindow(float x, float y) const { return {x, float(height - 1) - y}; }
    // Gives a new SDL finger the lowest id not in use, starting at 1 because the mouse feeds id 0.
    // With fingers 1 and 2 down, lifting the first frees 1 for the next touch while the second
    // keeps 2.
    int FingerFor(SDL_FingerID id) {
        auto it = fingers.find(id);
        if (it != fingers.end()) return it->second;
        int next = 1;
        while (std::any_of(fingers.begin(), fingers.end(),
                           [&](const auto& f) { return f.second == next; }))
            ++next;
        fingers[id] = next;
        return next;
    }
};

UiWindowHost::UiWindowHost() : impl_(std::make_unique<Impl>()) {}
UiWindowHost::~UiWindowHost() {
    Close();
}

bool UiWindowHost::Open(const UiWindowSettings& s) {
    Impl& m = *impl_;
    m.settings = s;
    // Touches must not come back as mouse events and the mouse must not come back as touches:
    // every pointer reaches Input exactly once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("UI window: no video device ({})", SDL_GetError());
        return false;
    }
    // ES 3.0 is tried first, desktop core 3.3 second. The GL attributes take effect when a window
    // is created, so each attempt sets them first and makes its own window.
    const int attempts[2][3] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0},
                                {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}};
    for (const auto& a : attempts) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a[1]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a[2]);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m.window = SDL_CreateWindow(s.title.c_str(), 0, 0, s.width, s.height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!m.window) break;
        m.context = SDL_GL_CreateContext(m.window);
        if (m.context) break;
        SDL_DestroyWindow(m.window);
        m.window = nullptr;
    }
    if (!m.window || !m.context) {
        Log::Error("UI window: cannot open a GL window ({})", SDL_GetError());
        return false;
    }
    // Swapping does not wait for the display's refresh, so the caller's loop sets the pace.
    SDL_GL_SetSwapInterval(0);
    SDL_GL_GetDrawableSize(m.window, &m.width, &m.height);
    Input::SetScreenSize({float(m.width), float(m.height)});
    // The renderer is made after the context, which SDL makes current on creation. If Init fails
    // the window stays open until Close or the destructor.
    m.canvas = std::make_unique<ui::CanvasGlRenderer>();
    return m.canvas->Init();
}

std::string UiWindowHost::glVersion() const {
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // GL gives null when no context is current, and a std::string must not be built from null.
    return v ? v : "";
}

bool UiWindowHost::PumpEvents() {
    Impl& m = *impl_;
    SDL_Event e;
    // A quit request only clears this flag; the events queued behind it are still handled before
    // the result is returned.
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GL_GetDrawableSize(m.window, &m.width, &m.height);
                    Input::SetScreenSize({float(m.width), float(m.height)});
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                Input::Feed(0,
                            e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up,
                            m.FromWindow(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                // Motion counts only while the left button is held, so hovering never reaches
                // Input as a drag.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK))
                    break;
                Input::Feed(0, PointerAction::Move,
                            m.FromWindow(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives touch positions as fractions of the window, so they are scaled to
                // pixels before the flip.
                Vector2 p =
                    m.FromWindow(e.tfinger.x * float(m.width), e.tfinger.y * float(m.height));
                int id = m.FingerFor(e.tfinger.fingerId);
                PointerAction a = e.type == SDL_FINGERDOWN ? PointerAction::Down
                                  : e.type == SDL_FINGERUP ? PointerAction::Up
                                                           : PointerAction::Move;
                Input::Feed(id, a, p);
                // Forgotten only after the Up is fed, so that Up carries the same id as its Down.
                if (e.type == SDL_FINGERUP) m.fingers.erase(e.tfinger.fingerId);
                break;
            }
            default:
                break;
        }
    }
    return open;
}

void UiWindowHost::SetCaptureFrames(bool on) {
    impl_->capture = on;
}

void UiWindowHost::Present(const ui::UiDrawList& list) {
    Impl& m = *impl_;
    if (!m.window) return;
    glViewport(0, 0, m.width, m.height);
    const Color& c = m.settings.clearColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (m.canvas) m.canvas->Draw(list, m.width, m.height);
    // Read back before the swap, since the back buffer's contents are undefined afterwards.
    if (m.capture) {
        m.frame.width = m.width;
        m.frame.height = m.height;
        m.frame.pixels.resize(size_t(m.width) * m.height * 4);
        // Rows are written without padding, matching the buffer of four bytes a pixel.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m.width, m.height, GL_RGBA, GL_UNSIGNED_BYTE, m.frame.pixels.data());
    }
    SDL_GL_SwapWindow(m.window);
}

Image UiWindowHost::lastFrame() const {
    return impl_->frame;
}

void UiWindowHost::Close() {
    Impl& m = *impl_;
    m.canvas.reset();  // its GL objects go while the context is current
    // The hook is static and outlives this window; once cleared, it can't be called after the
    // context is gone.
    ui::CanvasTexture::releaseGpu = nullptr;
    if (m.context) SDL_GL_DeleteContext(m.context);
    if (m.window) SDL_DestroyWindow(m.window);
    // Nulling both lets Close run twice, as when the destructor follows an explicit call, and
    // makes a later Present return at once.
    m.context = nullptr;
    m.window = nullptr;
}

}  // namespace ragswing_tools
