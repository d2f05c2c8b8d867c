#pragma once
// TrailRenderer: a ribbon behind a moving object, facing the camera. Points are dropped behind
// the object as it moves and fade out after `time` seconds.

#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/render/DynamicRenderer.h"
#include "engine/render/Gradient.h"

namespace engine {

class TrailRenderer final : public DynamicRenderer {
    RAGSWING_COMPONENT(TrailRenderer, DynamicRenderer)
public:
    float time = 0.5f;  ///< seconds a point lives
    /// Width along the trail: 0 at the object (newest), 1 at the tail; times widthMultiplier.
    AnimationCurve widthCurve = AnimationCurve::Linear(0, 1, 1, 0);
    float widthMultiplier = 0.2f;  ///< world units
    /// Colour along the trail, 0 at the object, 1 at the tail.
    Gradient colorGradient;
    float minVertexDistance = 0.05f;  ///< world units between points
    /// While false, no new points are added (the existing ones still fade).
    bool emitting = true;

    /// Removes every point.
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int i) const { return points_.at(i).position; }

    void OnEnable() override;
    void LateUpdate() override;
    void BuildGeometry(const Camera& cam, DynamicGeometry& out) override;
    Bounds bounds() const override;
    static void Reflect(TypeBuilder<TrailRenderer>& t);

private:
    struct Point {
        Vector3 position;  ///< world units
        float born;        ///< Time::time() when added
    };
    std::vector<Point> points_;
};

/// Dotted line markers: small round dots along a polyline (the aiming arc), all in one draw.
class DottedLine final : public DynamicRenderer {
    RAGSWING_COMPONENT(DottedLine, DynamicRenderer)
public:
    std::vector<Vector3> positions;  ///< world units, the polyline's corners
    float spacing = 0.5f;            ///< world units between dots along the line
    float dotSize = 0.15f;           ///< world units
    Color color = Color::white;
    /// Dots closer than this to the polyline's start are skipped (world units).
    float startOffset = 0;

    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    /// Dot centres along the polyline (world units), as drawn.
    std::vector<Vector3> DotPositions() const;
    /// The same into `out` (cleared first), reusing its storage.
    void DotPositions(std::vector<Vector3>& out) const;

    void BuildGeometry(const Camera& cam, DynamicGeometry& out) override;
    Bounds bounds() const override;
    static void Reflect(TypeBuilder<DottedLine>& t);

private:
    std::vector<Vector3> dots_;  ///< this frame's dot centres, kept to reuse its storage
};

}  // namespace engine
