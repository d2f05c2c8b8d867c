/*
 * Recomputes mesh normals and bounds, counts changes so the GPU copy can follow, and generates the
 * primitive shapes. CreatePrimitive fills a single sub-mesh through Builder, partly by way of
 * Revolve and Disc, then calls MarkChanged so the bounds fit the new vertices. Builtin keeps one
 * such mesh per type and runtime, made on first request. The vertex vectors are public and nothing
 * here watches them, so code that edits them has to call MarkChanged or MarkVerticesMoved
 * afterwards.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <typeindex>

#include "engine/base/RuntimeState.h"
#include "engine/core/Resources.h"
#include "engine/math/Mathf.h"

namespace engine {

Mesh::~Mesh() {
    // The hook is null until a backend installs it, so a mesh can also die without one.
    if (releaseGpu) releaseGpu(gpu_);
}

// Leaves both version counters alone, so the caller still has to report the change.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero);
    for (const auto& tris : submeshes)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            // One bad index drops only its own triangle; the rest still contribute.
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            // Front faces wind clockwise seen from outside, so this cross points outwards.
            Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            // The cross product is left at full length, twice the triangle's area, which is what
            // weights the sum: legs of 2 and 2 add a vector of length 4, legs of 1 and 1 one of
            // length 1.
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    // A vertex used by no triangle, or whose contributions cancel out, has no direction to
    // normalise and gets up instead.
    for (Vector3& n : normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from the first vertex rather than from zero keeps the origin out of the box when
    // the mesh lies away from it.
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const Vector3& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds_.SetMinMax(mn, mx);
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    ++version_;
    ++shapeVersion_;
}

void Mesh::MarkVerticesMoved() {
    RecalculateBounds();
    ++version_;
}

// ---- Primitives --------------------------------------------------------------------------------
namespace {

// Appends to a mesh it does not own. Vertex pushes to three arrays in step, so one index is valid
// in all of them, and submeshes[0] must exist before the first Triangle.
struct Builder {
    Mesh& m;
    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 t) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.uv.push_back(t);
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }
    /// Adds a triangle, wound so that its front (clockwise seen from outside) faces the vertex
    /// normals: generators need not care about winding.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        // With a = (0,0,0), b = (1,0,0), c = (1,0,1) and normals up, the cross is (0,-1,0) and its
        // dot with the summed normals (0,3,0) is -3, so b and c are swapped.
        Vector3 n = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        Vector3 avg = m.normals[a] + m.normals[b] + m.normals[c];
        auto& tris = m.submeshes[0];
        if (Vector3::Dot(n, avg) >= 0)
            tris.insert(tris.end(), {a, b, c});
        else
            tris.insert(tris.end(), {a, c, b});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    /// A grid patch: origin + u * s + v * t for s, t in [0, 1].
    void Patch(Vector3 origin, Vector3 u, Vector3 v, Vector3 normal, int divisions) {
        // Indices start after what is already there, so several patches can share a mesh: the
        // cube's second face starts at vertex 4.
        uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (int j = 0; j <= divisions; ++j)
            for (int i = 0; i <= divisions; ++i) {
                float s = float(i) / divisions, t = float(j) / divisions;
                Vertex(origin + u * s + v * t, normal, {s, t});
            }
        // Each row has one vertex more than it has cells. With 10 divisions the row is 11, so cell
        // i = 2, j = 1 starts at base + 13.
        int row = divisions + 1;
        for (int j = 0; j < divisions; ++j)
            for (int i = 0; i < divisions; ++i) {
                uint32_t a = base + j * row + i;
                Quad(a, a + 1, a + 1 + row, a + row);
            }
    }
};

/// A body of revolution around +Y from a profile of (radius, height, normal radial, normal y).
void Revolve(Builder& b, const std::vector<std::array<float, 4>>& profile, int segments) {
    uint32_t base = static_cast<uint32_t>(b.m.vertices.size());
    // The v coordinate divides by rings - 1, so a profile needs at least two entries.
    int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        auto [rad, y, nr, ny] = profile[r];
        // The loop includes the end, so the first and last vertex of a ring share a position but
        // carry u = 0 and u = 1; sharing one vertex would squeeze the whole texture back into the
        // last segment.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * Mathf::PI * s / segments;
            Vector3 dir(std::cos(a), 0, std::sin(a));
            b.Vertex({dir.x * rad, y, dir.z * rad},
                     Vector3(dir.x * nr, ny, dir.z * nr).normalized(),
                     {float(s) / segments, float(r) / (rings - 1)});
        }
    }
    int row = segments + 1;
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + r * row + s;
            // Degenerate triangles at the poles are dropped.
            if (profile[r][0] > 0) b.Triangle(a, a + 1, a + row + 1);
            // This triangle has two corners on the upper ring and the one before has two on the
            // lower, hence each tests a different radius.
            if (profile[r + 1][0] > 0) b.Triangle(a, a + row + 1, a + row);
        }
}

// A fan around a centre vertex. It has its own rim because the side's vertices carry horizontal
// normals, and the sign of ny alone decides the winding through Triangle.
void Disc(Builder& b, float y, float radius, float ny, int segments) {
    uint32_t centre = b.Vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(b.m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * Mathf::PI * s / segments;
        b.Vertex({std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0},
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) b.Triangle(centre, first + s, first + s + 1);
}

}  // namespace

std::unique_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    auto mesh = std::make_unique<Mesh>();
    mesh->submeshes.resize(1);
    Builder b{*mesh};
    // Around 500 triangles a sphere: round enough at phone sizes, light on software vertex work.
    constexpr int kSegments = 20;
    switch (type) {
        case PrimitiveType::Cube: {
            mesh->SetName("Cube");
            const Vector3 axes[3] = {Vector3::right, Vector3::up, Vector3::forward};
            for (int a = 0; a < 3; ++a)
                for (float sign : {1.0f, -1.0f}) {
                    // For a = 0 and sign 1, n is right, u is up, v is forward and the patch starts
                    // at (0.5, -0.5, -0.5). Faces share no vertices, giving 24 in all, so each
                    // keeps a flat normal.
                    Vector3 n = axes[a] * sign, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
                    b.Patch(n * 0.5f - u * 0.5f - v * 0.5f, u, v, n, 1);
                }
            break;
        }
        case PrimitiveType::Sphere: {
            mesh->SetName("Sphere");
            std::vector<std::array<float, 4>> profile;
            const int rings = 12;
            for (int r = 0; r <= rings; ++r) {
                // Halfway, at r = 6, phi is a quarter turn, which gives radius 0.5 at height 0
                // with a horizontal normal.
                float phi = Mathf::PI * r / rings;  // 0 at the bottom pole
                float s = std::sin(phi), c = -std::cos(phi);
                profile.push_back({0.5f * s, 0.5f * c, s, c});
            }
            Revolve(b, profile, kSegments);
            break;
        }
        case PrimitiveType::Capsule: {
            mesh->SetName("Capsule");
            std::vector<std::array<float, 4>> profile;
            const int cap = 8;
            for (int r = 0; r <= cap; ++r) {  // bottom hemisphere
                float phi = 0.5f * Mathf::PI * r / cap;
                float s = std::sin(phi), c = -std::cos(phi);
                profile.push_back({0.5f * s, -0.5f + 0.5f * c, s, c});
            }
            // The straight wall needs no rings of its own: the bottom half ends at radius 0.5,
            // height -0.5, this one begins at radius 0.5, height 0.5, and Revolve joins them.
            for (int r = 0; r <= cap; ++r) {  // top hemisphere
                float phi = 0.5f * Mathf::PI + 0.5f * Mathf::PI * r / cap;
                float s = std::sin(phi), c = -std::cos(phi);
                profile.push_back({0.5f * s, 0.5f + 0.5f * c, s, c});
            }
            Revolve(b, profile, kSegments);
            break;
        }
        case PrimitiveType::Cylinder: {
            mesh->SetName("Cylinder");
            Revolve(b, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, kSegments);
            Disc(b, 1, 0.5f, 1, kSegments);
            Disc(b, -1, 0.5f, -1, kSegments);
            break;
        }
        case PrimitiveType::Plane:
            mesh->SetName("Plane");
            b.Patch({-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, Vector3::up, 10);
            break;
        case PrimitiveType::Quad:
            mesh->SetName("Quad");
            b.Patch({-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, Vector3::back, 1);
            break;
    }
    mesh->MarkChanged();
    return mesh;
}

namespace {
// Indexed by the enum's value, so the order must match PrimitiveType.
const char* kPrimitiveNames[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
}

namespace {
/// One runtime's built-in meshes, owned here, not by the resource cache, so that
/// Resources::UnloadAll never frees them; each runtime has its own (handles to a mesh are counted
/// without atomics).
struct BuiltinMeshes {
    std::unique_ptr<Mesh> meshes[6];
};
}  // namespace

// Callers in one runtime share the mesh, so an edit shows everywhere it is used; CreatePrimitive
// gives a separate one. The runtime's state keeps ownership.
Mesh* Mesh::Builtin(PrimitiveType type) {
    auto& m = RuntimeState::Current().Get<BuiltinMeshes>().meshes[int(type)];
    if (!m) m = CreatePrimitive(type);
    return m.get();
}

// The match is exact, including case, and out is left untouched when it fails.
bool PrimitiveFromName(std::string_view name, PrimitiveType& out) {
    for (int i = 0; i < 6; ++i)
        if (name == kPrimitiveNames[i]) return out = PrimitiveType(i), true;
    return false;
}

}  // namespace engine
