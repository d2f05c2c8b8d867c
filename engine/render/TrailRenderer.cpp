/*
 * Builds camera-facing geometry on the CPU for two effects, a fading ribbon and a row of dots. The
 * trail records world positions in LateUpdate and turns them into a strip in BuildGeometry, while
 * the dotted line walks its polyline and emits one Billboard quad per dot. Both append to a
 * DynamicGeometry that may already hold vertices, so indices are offset by the count found on
 * entry.
 */
#include "engine/render/TrailRenderer.h"

#include <cmath>

#include "engine/anim/CurveCodec.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

// ---- Billboards (shared by dynamic renderers) --------------------------------------------------
void DynamicGeometry::Billboard(const Camera& cam, Vector3 c, float size, Color32 color,
                                float rotationDeg) {
    Quaternion q = cam.transform()->rotation();
    Vector3 right = q * Vector3::right, up = q * Vector3::up, n = q * Vector3::back;
    if (rotationDeg != 0) {
        float a = rotationDeg * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
        // Both axes are computed from the old pair before either is replaced. At 90 degrees right
        // becomes the old up and up becomes the old -right, a counterclockwise turn on screen.
        Vector3 r2 = right * cs + up * sn, u2 = up * cs - right * sn;
        right = r2, up = u2;
    }
    float h = size * 0.5f;
    // For a second quad in the same geometry base is 4, giving triangles 4, 5, 6 and 4, 6, 7.
    uint32_t base = uint32_t(vertices.size());
    vertices.push_back({c - right * h - up * h, n, {0, 0}, color});
    vertices.push_back({c + right * h - up * h, n, {1, 0}, color});
    vertices.push_back({c + right * h + up * h, n, {1, 1}, color});
    vertices.push_back({c - right * h + up * h, n, {0, 1}, color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// ---- TrailRenderer -----------------------------------------------------------------------------
void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // Points from before a disable would otherwise be joined to the new position by one long
    // stretch of ribbon.
    points_.clear();
}

void TrailRenderer::LateUpdate() {
    float now = Time::time();
    // Expiry comes before the emitting check so that a stopped trail still runs out.
    std::erase_if(points_, [&](const Point& p) { return now - p.born > time; });
    if (!emitting) return;
    Vector3 pos = transform()->position();
    // Distance is measured from the last stored point, not the last frame, so slow movement adds
    // up: at 0.02 units a frame with a 0.05 minimum, a point drops on the third frame. Points stay
    // ordered oldest to newest, which BuildGeometry relies on.
    if (points_.empty() || (points_.back().position - pos).magnitude() >= minVertexDistance)
        points_.push_back({pos, now});
}

void TrailRenderer::BuildGeometry(const Camera& cam, DynamicGeometry& out) {
    // The newest point is the object itself, so the ribbon never lags behind it. Read in place
    // rather than copied: this runs every frame for every trail.
    const Vector3 head = transform()->position();
    // The live head counts as one extra point while emitting; point() returns it for the index
    // just past the stored ones. A ribbon needs at least two points.
    const int n = int(points_.size()) + (emitting ? 1 : 0);
    if (n < 2) return;
    auto point = [&](int i) { return i < int(points_.size()) ? points_[i].position : head; };
    Vector3 camPos = cam.transform()->position();
    uint32_t base = uint32_t(out.vertices.size());
    for (int i = 0; i < n; ++i) {
        float along = 1 - float(i) / float(n - 1);  // 0 at the object, 1 at the tail
        const Vector3 p = point(i);
        // Inner points use the line from their previous to their next neighbour, so the two
        // segments meeting at a bend share one edge. The clamps leave each end with its single
        // segment.
        Vector3 dir = point(std::min(i + 1, n - 1)) - point(std::max(i - 1, 0));
        Vector3 side = Vector3::Cross(dir, camPos - p);
        // The cross product vanishes when neighbours coincide or the trail points straight at the
        // camera; a fixed axis avoids normalising a zero vector.
        side = side.sqrMagnitude() > 1e-12f ? side.normalized() : Vector3::up;
        float w = widthCurve.Evaluate(along) * widthMultiplier * 0.5f;
        Color32 c(colorGradient.Evaluate(along));
        out.vertices.push_back({p - side * w, Vector3::up, {along, 0}, c});
        out.vertices.push_back({p + side * w, Vector3::up, {along, 1}, c});
    }
    for (int i = 0; i + 1 < n; ++i) {
        // Each point owns two vertices, so segment i joins pairs i and i + 1. With base 0, segment
        // 1 gives triangles 2, 3, 5 and 2, 5, 4.
        uint32_t a = base + i * 2;
        out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

Bounds TrailRenderer::bounds() const {
    Bounds b(transform()->position(), Vector3::zero);
    for (const Point& p : points_) b.Encapsulate(p.position);
    return b;
}

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
    t.Field("time", &TrailRenderer::time)
        .Field("widthCurve", &TrailRenderer::widthCurve)
        .Field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .Field("colorGradient", &TrailRenderer::colorGradient)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Method("Clear", &TrailRenderer::Clear);
}
RAGSWING_REGISTER_COMPONENT(TrailRenderer)

// ---- DottedLine --------------------------------------------------------------------------------
std::vector<Vector3> DottedLine::DotPositions() const {
    std::vector<Vector3> dots;
    DotPositions(dots);
    return dots;
}

void DottedLine::DotPositions(std::vector<Vector3>& dots) const {
    dots.clear();
    if (positions.empty() || spacing <= 0) return;
    // Both are distances along the whole polyline, so spacing carries across corners. With corners
    // at 0, 0.7 and 1.4 on a line and spacing 0.5, dots fall at 0, 0.5 and 1.0, the last at s =
    // 0.3 / 0.7 in the second segment.
    float next = startOffset, walked = 0;
    for (size_t i = 0; i + 1 < positions.size(); ++i) {
        Vector3 a = positions[i], b = positions[i + 1];
        float len = (b - a).magnitude();
        // The cap bounds the work when spacing is tiny compared with the length.
        while (next <= walked + len && dots.size() < 10000) {
            // Repeated corners give a zero length, which must not be divided by.
            float s = len > 0 ? (next - walked) / len : 0;
            dots.push_back(Vector3::Lerp(a, b, s));
            next += spacing;
        }
        walked += len;
    }
    // A single position has no segment to walk, so its dot is added here, whatever startOffset is.
    if (positions.size() == 1) dots.push_back(positions[0]);
}

void DottedLine::BuildGeometry(const Camera& cam, DynamicGeometry& out) {
    Color32 c(color);
    DotPositions(dots_);
    for (const Vector3& p : dots_) out.Billboard(cam, p, dotSize, c);
}

Bounds DottedLine::bounds() const {
    // Positions are already in world space, so the object's own place counts only when there are
    // none.
    Bounds b(positions.empty() ? transform()->position() : positions[0], Vector3::zero);
    for (const Vector3& p : positions) b.Encapsulate(p);
    return b;
}

void DottedLine::Reflect(TypeBuilder<DottedLine>& t) {
    t.Field("positions", &DottedLine::positions)
        .Field("spacing", &DottedLine::spacing)
        .Field("dotSize", &DottedLine::dotSize)
        .Field("color", &DottedLine::color)
        .Field("startOffset", &DottedLine::startOffset);
}
RAGSWING_REGISTER_COMPONENT(DottedLine)

RAGSWING_REGISTER_COMPONENT(DynamicRenderer)

}  // namespace engine
