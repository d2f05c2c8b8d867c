#pragma once
// Axis-aligned bounding box stored as centre and half-size (extents), world units.

#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/math/TextFormat.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Bounds {
    /// World units.
    Vector3 center;
    /// Half the size on each axis, world units.
    Vector3 extents;

    constexpr Bounds() = default;
    /// From centre and full size.
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr void SetSize(Vector3 s) { extents = s * 0.5f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void SetMinMax(Vector3 mn, Vector3 mx) {
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    /// Grows the box to include point.
    constexpr void Encapsulate(Vector3 point) {
        SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    /// Grows the box to include another box.
    constexpr void Encapsulate(const Bounds& b) {
        Encapsulate(b.center - b.extents);
        Encapsulate(b.center + b.extents);
    }
    /// Grows the size by amount on every axis (extents by half of it).
    constexpr void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    constexpr void Expand(Vector3 amount) { extents += amount * 0.5f; }

    /// True when point is inside or on the surface.
    constexpr bool Contains(Vector3 p) const {
        Vector3 mn = min(), mx = max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z &&
               p.z <= mx.z;
    }
    /// True when the boxes overlap or touch.
    constexpr bool Intersects(const Bounds& b) const {
        Vector3 amn = min(), amx = max(), bmn = b.min(), bmx = b.max();
        return amn.x <= bmx.x && amx.x >= bmn.x && amn.y <= bmx.y && amx.y >= bmn.y &&
               amn.z <= bmx.z && amx.z >= bmn.z;
    }
    /// Closest point of the box to point (point itself when inside).
    constexpr Vector3 ClosestPoint(Vector3 p) const {
        Vector3 mn = min(), mx = max();
        return {Mathf::Clamp(p.x, mn.x, mx.x), Mathf::Clamp(p.y, mn.y, mx.y),
                Mathf::Clamp(p.z, mn.z, mx.z)};
    }
    /// Squared distance from point to the box (0 inside).
    constexpr float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
    /// Slab test. On a hit, distance is where the ray enters the box (0 when it starts inside).
    bool IntersectRay(const Ray& ray, float& distance) const {
        float tmin = 0.0f, tmax = Mathf::Infinity;
        Vector3 mn = min(), mx = max();
        for (int i = 0; i < 3; ++i) {
            float o = ray.origin[i], d = ray.direction[i];
            if (Mathf::Abs(d) < 1e-12f) {
                if (o < mn[i] || o > mx[i]) return false;
                continue;
            }
            float inv = 1.0f / d;
            float t1 = (mn[i] - o) * inv, t2 = (mx[i] - o) * inv;
            if (t1 > t2) {
                float t = t1;
                t1 = t2;
                t2 = t;
            }
            tmin = Mathf::Max(tmin, t1);
            tmax = Mathf::Min(tmax, t2);
            if (tmin > tmax) return false;
        }
        distance = tmin;
        return true;
    }
    bool IntersectRay(const Ray& ray) const {
        float d = 0.0f;
        return IntersectRay(ray, d);
    }

    friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
    friend constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

    std::string ToString() const {
        return fmt::format("Center: {}, Extents: {}", center.ToString(), extents.ToString());
    }
};

}  // namespace engine

ENGINE_MATH_FORMATTER(engine::Bounds);
