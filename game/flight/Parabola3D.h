#pragma once
// Parabola3D: a parabola in space through three points A (start), B (middle) and C (end), kept as
// a Parabola2D in the plane of the three points: x runs along the chord from A to C, y is the
// distance from the chord towards B. The aim line and its launch arc are sampled from it.
// Positions in world units.

#include <optional>

#include "engine/math/Vector3.h"
#include "game/flight/Parabola2D.h"

class Parabola3D {
public:
    /// No points: A, B and C at the origin, no 2D curve; every position is the origin.
    Parabola3D() = default;
    /// The curve through the three points (see Set).
    Parabola3D(engine::Vector3 A, engine::Vector3 B, engine::Vector3 C);

    /// Length of the polyline A→B→C, world units: |A−B| + |B−C|.
    float Length() const { return length_; }
    engine::Vector3 A() const { return A_; }
    engine::Vector3 B() const { return B_; }
    engine::Vector3 C() const { return C_; }
    /// The curve in the plane of the three points; empty until points are set.
    const std::optional<Parabola2D>& parabola2D() const { return parabola2D_; }
    /// The direction the curve's height is measured along, scaled by the height of the vertex
    /// above the chord (world up for the vertical case). Zero when B lies on the chord.
    engine::Vector3 h() const { return h_; }
    /// True when the curve is built as the vertical case: A, B and C lie almost on one vertical
    /// line (A to B and B to C both less than 0.1 apart horizontally), or A and C coincide so
    /// that there is no chord to measure along.
    bool tooClose() const { return tooClose_; }

    /// Stores the points and rebuilds the curve.
    void Set(engine::Vector3 A, engine::Vector3 B, engine::Vector3 C);

    /// The point at fraction `percent` of the way from A (0) to C (1). Values above 1 continue
    /// the curve beyond C, values below 0 before A.
    ///
    /// Normal case: the point on the chord at `percent` plus the curve's height there, towards B.
    /// The curve passes through B and ends at C. When B lies on the chord the curve is the
    /// straight line through A and C.
    ///
    /// Vertical case: the height follows the parabola through A's, B's and C's heights, laid
    /// along the polyline (B at the fraction |A−B| / Length); x and z run straight from A's to
    /// C's. The curve passes B's height and ends at C, so a throw straight up (or with A and C in
    /// one place) rises to B and comes back down.
    engine::Vector3 GetPositionAtLength(float percent) const;

private:
    void refreshCurve();

    float length_ = 0;
    engine::Vector3 A_, B_, C_;
    std::optional<Parabola2D> parabola2D_;
    engine::Vector3 h_;
    bool tooClose_ = false;
    /// Unit direction of the curve's height (h normalised once, not per sample).
    engine::Vector3 heightDirection_;
    /// World units of x per unit of percent: |C−A| (normal case) or Length (vertical case).
    float xScale_ = 0;
};
