#include "game/flight/Parabola3D.h"

#include <cmath>

#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "game/base/Function.h"

using engine::Vector2;
using engine::Vector3;

namespace {

/// Points closer than this horizontally count as one above the other (world units).
constexpr float kVerticalCloseness = 0.1f;

float HorizontalDistance(Vector3 p, Vector3 q) {
    return Vector2::Distance({p.x, p.z}, {q.x, q.z});
}

}  // namespace

Parabola3D::Parabola3D(Vector3 A, Vector3 B, Vector3 C) {
    Set(A, B, C);
}

void Parabola3D::Set(Vector3 A, Vector3 B, Vector3 C) {
    A_ = A;
    B_ = B;
    C_ = C;
    refreshCurve();
}

void Parabola3D::refreshCurve() {
    const Vector3 chord = C_ - A_;
    const float chordLength = chord.magnitude();
    tooClose_ = (HorizontalDistance(A_, B_) < kVerticalCloseness &&
                 HorizontalDistance(B_, C_) < kVerticalCloseness) ||
                // A chord too short to give a direction has no plane to lay the curve in.
                chordLength <= Vector3::kEpsilon;
    const float toB = Vector3::Distance(A_, B_);
    length_ = toB + Vector3::Distance(B_, C_);

    if (tooClose_) {
        parabola2D_ = Parabola2D({0, 0}, {toB, B_.y - A_.y}, {length_, C_.y - A_.y});
        h_ = heightDirection_ = Vector3::up;
        xScale_ = length_;
        return;
    }

    const Vector3 along = chord / chordLength;
    const Vector3 foot = Function::ClosestPointInLine(engine::Ray(A_, chord), B_);
    const Vector3 offset = B_ - foot;
    const float height = offset.magnitude();
    // B's place along the chord, signed: a foot behind A lies at negative x, so the curve still
    // passes through B.
    const float footX = Vector3::Dot(B_ - A_, along);
    parabola2D_ = Parabola2D({0, 0}, {footX, height}, {chordLength, 0});
    heightDirection_ = height > Vector3::kEpsilon ? offset / height : Vector3::zero;
    // The height of the vertex scales h; only its direction is used, and that always points
    // towards B (a curve whose vertex dips below the chord keeps B on its own side).
    h_ = heightDirection_ * std::fabs(parabola2D_->E().y);
    xScale_ = chordLength;
}

Vector3 Parabola3D::GetPositionAtLength(float percent) const {
    Vector3 p = A_ * (1 - percent) + C_ * percent;
    if (!parabola2D_) return p;
    const float y = parabola2D_->f(xScale_ * percent);
    if (tooClose_) {
        p.y = A_.y + y;
        return p;
    }
    return p + heightDirection_ * y;
}
