#pragma once
// Infinite plane: points p with Dot(normal, p) + distance == 0. The normal is unit length and
// points to the plane's positive side.

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Plane {
    /// Unit normal.
    Vector3 normal = Vector3::up;
    /// Signed distance from the origin to the plane along -normal (world units).
    float distance = 0.0f;

    constexpr Plane() = default;
    /// Plane through inPoint facing inNormal.
    Plane(Vector3 inNormal, Vector3 inPoint)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    /// Plane through three points; the normal follows Cross(b - a, c - a).
    Plane(Vector3 a, Vector3 b, Vector3 c)
        : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

    void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) {
        *this = Plane(inNormal, inPoint);
    }
    void Set3Points(Vector3 a, Vector3 b, Vector3 c) { *this = Plane(a, b, c); }
    constexpr Plane flipped() const { return Plane(-normal, -distance, 0); }
    constexpr void Flip() { *this = flipped(); }

    /// Signed distance of point from the plane, positive on the normal's side.
    constexpr float GetDistanceToPoint(Vector3 point) const {
        return Vector3::Dot(normal, point) + distance;
    }
    /// True when point is on the positive side.
    constexpr bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
    constexpr bool SameSide(Vector3 a, Vector3 b) const {
        float da = GetDistanceToPoint(a), db = GetDistanceToPoint(b);
        return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
    }
    constexpr Vector3 ClosestPointOnPlane(Vector3 point) const {
        return point - normal * GetDistanceToPoint(point);
    }

    /// Intersects the ray with the plane. enter is the distance along the ray (world units); it
    /// is negative when the plane is behind the ray (and false is returned), 0 when the ray is
    /// parallel to the plane.
    bool Raycast(const Ray& ray, float& enter) const {
        float vdot = Vector3::Dot(ray.direction, normal);
        float ndot = -Vector3::Dot(ray.origin, normal) - distance;
        if (Mathf::Approximately(vdot, 0.0f)) {
            enter = 0.0f;
            return false;
        }
        enter = ndot / vdot;
        return enter > 0.0f;
    }

private:
    // Raw constructor without normalisation (normal is already unit length).
    constexpr Plane(Vector3 n, float d, int) : normal(n), distance(d) {}
};

}  // namespace engine
