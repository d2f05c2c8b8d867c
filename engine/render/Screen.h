#pragma once
// The size of the drawable the cameras render to, in pixels. The platform layer sets it (window
// resize, offscreen size); headless runs keep the portrait default so camera maths still works.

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

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
};

}  // namespace engine
