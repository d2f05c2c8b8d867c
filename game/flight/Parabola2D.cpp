#include "game/flight/Parabola2D.h"

#include <cmath>

using engine::Vector2;

Parabola2D::Parabola2D(float a, float b, float c, float length)
    : a_(a), b_(b), c_(c), length_(length) {
    ComputeVertex();
}

Parabola2D::Parabola2D(Vector2 A, Vector2 B, Vector2 C) {
    float x1 = A.x, x2 = B.x, x3 = C.x;
    const float y1 = A.y, y2 = B.y, y3 = C.y;
    float d = (x3 - x2) * (x1 - x2) * (x1 - x3);
    if (d == 0) {
        x1 += 0.00001f;
        x2 += 0.00002f;
        x3 += 0.00003f;
        d = (x3 - x2) * (x1 - x2) * (x1 - x3);
    }
    a_ = ((y1 - y2) * x3 + (y3 - y1) * x2 + (y2 - y3) * x1) / d;
    b_ = -((y1 - y2) * x3 * x3 + (y3 - y1) * x2 * x2 + (y2 - y3) * x1 * x1) / d;
    // Over d this numerator gives −c (d is the negated usual denominator), hence the sign.
    c_ = -((x2 - x3) * y1 * x3 * x2 + x1 * x1 * (y3 * x2 - y2 * x3) +
           x1 * (y2 * x3 * x3 - y3 * x2 * x2)) /
         d;
    if (d == 0 || !std::isfinite(a_) || !std::isfinite(b_) || !std::isfinite(c_)) {
        // Still no room between the x values (or the quotient overflowed): no parabola passes
        // through these points, so the curve is the line from the first to the last.
        a_ = 0;
        b_ = x3 != x1 ? (y3 - y1) / (x3 - x1) : 0;
        c_ = y1 - b_ * x1;
        if (!std::isfinite(b_) || !std::isfinite(c_)) {
            b_ = 0;
            c_ = y1;
        }
    }
    ComputeVertex();
    length_ = Vector2::Distance({x1, y1}, {x3, y3});
}

void Parabola2D::ComputeVertex() {
    const float x = -b_ / (2 * a_);
    E_ = {x, c_ + b_ * x + a_ * x * x};
    if (!E_.IsFinite()) E_ = {0, c_};
}
