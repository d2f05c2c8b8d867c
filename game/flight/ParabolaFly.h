#pragma once
// ParabolaFly: a Parabola3D over three scene objects (launch point, highest point, landing
// point) with a duration, so that the aim line and the launch can sample it by time. Built anew
// for every aim update; it holds no heap memory, so building and sampling allocate nothing.

#include <array>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/flight/Parabola3D.h"

class ParabolaFly {
public:
    /// No points: RefreshTransforms does nothing and every position is the origin.
    ParabolaFly() = default;
    /// Over the scene objects whose positions are A, B and C, in this order. The curve itself
    /// stays empty until RefreshTransforms.
    explicit ParabolaFly(const std::array<engine::Transform*, 3>& points);

    /// The curve.
    const Parabola3D& parabolas() const { return parabolas_; }
    /// The three scene objects; a destroyed one reads as null.
    const std::array<engine::Ref<engine::Transform>, 3>& Points() const { return points_; }
    /// The curve's polyline length, world units.
    float Length() const { return parabolas_.Length(); }

    /// Rebuilds the curve from the three objects' current world positions and sets the duration
    /// to Length / `speed` seconds (a `speed` of 0 or less counts as 1, in world units per
    /// second). While any of the three objects is missing nothing changes.
    void RefreshTransforms(float speed);
    /// The curve's point `time` seconds after A: GetPositionAtLength(time / duration). A curve of
    /// no duration (no length, or never refreshed) stays at its start.
    engine::Vector3 GetPositionAtTime(float time) const {
        return parabolas_.GetPositionAtLength(completeDuration_ > 0 ? time / completeDuration_ : 0);
    }
    /// Seconds to run the curve from A to C.
    float GetDuration() const { return completeDuration_; }

private:
    Parabola3D parabolas_;
    float completeDuration_ = 0;
    std::array<engine::Ref<engine::Transform>, 3> points_;
};
