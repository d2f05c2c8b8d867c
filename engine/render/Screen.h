#pragma once
// The size of the game's view the cameras and the canvas render to, in pixels. The platform layer
// sets it (window resize, offscreen size); headless runs keep the portrait default (or the size
// they are given) so camera maths still works. In a window wider than tall the view is a centred
// portrait part of the drawable, with bars at the sides: its origin is then not the drawable's.

#include "engine/math/Vector2.h"

namespace engine {

class Screen {
public:
    static int width() { return width_; }    ///< pixels
    static int height() { return height_; }  ///< pixels
    static Vector2 size() { return {float(width_), float(height_)}; }
    static void SetSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }
    /// The view's bottom-left corner in the window's drawable, in pixels from its bottom left.
    static int viewX() { return viewX_; }
    static int viewY() { return viewY_; }
    static void SetViewOrigin(int x, int y) {
        viewX_ = x > 0 ? x : 0;
        viewY_ = y > 0 ? y : 0;
    }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline int viewX_ = 0;
    static inline int viewY_ = 0;
};

}  // namespace engine
