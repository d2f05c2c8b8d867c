/*
 * Samples three scene objects into a curve and its duration, which stay unchanged if one is
 * missing.
 */
#include "game/flight/ParabolaFly.h"

ParabolaFly::ParabolaFly(const std::array<engine::Transform*, 3>& points)
    : points_{points[0], points[1], points[2]} {}

void ParabolaFly::RefreshTransforms(float speed) {
    for (const auto& point : points_)
        if (!point) return;
    parabolas_.Set(points_[0]->position(), points_[1]->position(), points_[2]->position());
    // The negated test also turns a NaN speed into 1.
    if (!(speed > 0)) speed = 1;
    completeDuration_ = parabolas_.Length() / speed;
}
