/*
 * Lays one flat, upward-facing quad on the ground below the object, sized and faded by the
 * object's height above it. Disc measures that height and decides whether there is anything to
 * draw; BuildGeometry calls it and appends the quad to the caller's vertex and index lists. The
 * ground probe and the fallback material live in the current runtime's state, so its shadows share
 * both.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>
#include <memory>

#include "engine/base/RuntimeState.h"
#include "engine/core/FieldCodec.h"

namespace engine {

bool BlobShadow::Disc(Vector3& centre, float& diameter, float& alpha) const {
    Vector3 p = transform()->position();
    float ground = groundHeight;
    if (const GroundProbe& probe = groundProbe()) {
        float y = 0;
        // A miss ends the shadow instead of falling back to groundHeight, which serves only when
        // no probe is installed.
        if (!probe(p, fadeHeight + 1, ignoreLayers, y)) return false;  // nothing below
        ground = y;
    }
    float height = p.y - ground;
    // Sinking up to half a unit into the ground still counts as touching. Rejecting a fadeHeight
    // of zero or less also protects the division below.
    if (height < -0.5f || fadeHeight <= 0) return false;
    // With the default fields and a height of 3, k is 0.5, so alpha is 0.225 and the diameter 0.8.
    // The diameter never shrinks below 60% of size.
    float k = 1 - std::clamp(height / fadeHeight, 0.0f, 1.0f);
    alpha = strength * k;
    diameter = size * (0.6f + 0.4f * k);
    // Lifted a little so it never fights the ground for depth.
    centre = Vector3(p.x, ground + 0.02f, p.z);
    return alpha > 0.003f;
}

namespace {
struct Probe {
    BlobShadow::GroundProbe probe;
};
}  // namespace

const BlobShadow::GroundProbe& BlobShadow::groundProbe() {
    return RuntimeState::Current().Get<Probe>().probe;
}

void BlobShadow::SetGroundProbe(GroundProbe probe) {
    RuntimeState::Current().Get<Probe>().probe = std::move(probe);
}

namespace {
/// One runtime's blob-shadow material.
struct BlobMaterial {
    std::unique_ptr<Material> material = [] {
        auto mat = std::make_unique<Material>(ShaderKind::Particle);
        mat->queue = RenderQueue::Transparent;
        mat->renderQueueOffset = -100;  // on the ground, under every other effect
        mat->SetName("Blob Shadow");
        return mat;
    }();
};
}  // namespace

Material* BlobShadow::FallbackMaterial() const {
    return RuntimeState::Current().Get<BlobMaterial>().material.get();
}

void BlobShadow::BuildGeometry(const Camera&, DynamicGeometry& out) {
    Vector3 c;
    float d = 0, a = 0;
    if (!Disc(c, d, a)) return;
    Color tint = color;
    tint.a = a;
    Color32 col(tint);
    float h = d * 0.5f;
    // The lists may already hold other geometry, so the indices count from the current end.
    uint32_t b = uint32_t(out.vertices.size());
    out.vertices.push_back({c + Vector3(-h, 0, -h), Vector3::up, {0, 0}, col});
    out.vertices.push_back({c + Vector3(h, 0, -h), Vector3::up, {1, 0}, col});
    out.vertices.push_back({c + Vector3(h, 0, h), Vector3::up, {1, 1}, col});
    out.vertices.push_back({c + Vector3(-h, 0, h), Vector3::up, {0, 1}, col});
    out.indices.insert(out.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

Bounds BlobShadow::bounds() const {
    Vector3 p = transform()->position();
    return Bounds(Vector3(p.x, groundHeight, p.z), Vector3(size, 0.1f, size));
}

void BlobShadow::Reflect(TypeBuilder<BlobShadow>& t) {
    t.Field("size", &BlobShadow::size)
        .Field("strength", &BlobShadow::strength)
        .Field("groundHeight", &BlobShadow::groundHeight)
        .Field("fadeHeight", &BlobShadow::fadeHeight)
        .Field("color", &BlobShadow::color)
        .Field("ignoreLayers", &BlobShadow::ignoreLayers);
}
RAGSWING_REGISTER_COMPONENT(BlobShadow)

}  // namespace engine
