#pragma once
// The size of the game's view the cameras and the canvas render to, in pixels. The platform layer
// sets it (window resize, offscreen size); headless runs keep the portrait default (or the size
// they are given) so camera maths still works. In a window wider than tall the view is a centred
// portrait part of the drawable, with bars at the sides: its origin is then not the drawable's.

#include "engine/base/RuntimeState.h"
#include "engine/math/Vector2.h"

namespace engine {

/// The view of the runtime current on this thread.
class Screen {
public:
    static int width() { return S().width; }    ///< pixels
    static int height() { return S().height; }  ///< pixels
    static Vector2 size() {
        const State& s = S();
        return {float(s.width), float(s.height)};
    }
    static void SetSize(int w, int h) {
        State& s = S();
        s.width = w > 0 ? w : 1;
        s.height = h > 0 ? h : 1;
    }
    /// The view's bottom-left corner in the window's drawable, in pixels from its bottom left.
    static int viewX() { return S().viewX; }
    static int viewY() { return S().viewY; }
    static void SetViewOrigin(int x, int y) {
        State& s = S();
        s.viewX = x > 0 ? x : 0;
        s.viewY = y > 0 ? y : 0;
    }

private:
    struct State {
        int width = 540, height = 960;  ///< pixels
        int viewX = 0, viewY = 0;       ///< pixels
    };
    static State& S() { return RuntimeState::Current().Get<State>(); }
};

}  // namespace engine
