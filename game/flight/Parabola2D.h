#pragma once
// Parabola2D: the curve y = a·x² + b·x + c in a plane, built from its coefficients or through
// three points. The aim line's curve in space (Parabola3D) is one of these laid along its chord.
// Distances in world units.

#include "engine/math/Vector2.h"

class Parabola2D {
public:
    /// The flat curve y = 0 (vertex at the origin, length 0).
    Parabola2D() = default;
    /// The curve with these coefficients; `length` is kept as Length.
    Parabola2D(float a, float b, float c, float length);
    /// The parabola through the three points. Points that share an x are first moved apart by
    /// the fixed nudges 0.00001, 0.00002 and 0.00003 (added to the x of A, B and C); those moved
    /// values are the ones used, Length included. When even the moved points cannot carry a
    /// parabola (their x values are too large for the nudge to tell them apart), the curve is the
    /// straight line through A and C instead of a division by zero.
    Parabola2D(engine::Vector2 A, engine::Vector2 B, engine::Vector2 C);

    float a() const { return a_; }
    float b() const { return b_; }
    float c() const { return c_; }
    /// The vertex: x = −b / (2a) and the curve's value there. A straight line (a = 0) has no
    /// vertex; E is then its point at x = 0.
    engine::Vector2 E() const { return E_; }
    /// The distance from the first to the last point it was built through (or the length given).
    float Length() const { return length_; }

    /// The curve's value at `x`.
    float f(float x) const { return c_ + a_ * x * x + b_ * x; }

private:
    void ComputeVertex();

    float a_ = 0, b_ = 0, c_ = 0;
    engine::Vector2 E_;
    float length_ = 0;
};
