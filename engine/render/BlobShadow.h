#pragma once
// BlobShadow: a soft dark disc on the ground under its object, the cheap shadow for phones and
// software GL (a shadow map's extra depth pass costs more than the frame allows there; see the
// render benchmark). The disc lies on the ground found by the ground probe (a downward ray cast
// the app installs) or, without a probe, at `groundHeight`; it shrinks and fades as the object
// rises. A shadow under a body made of parts (a ragdoll) names the parts' layers in
// `ignoreLayers`, so the probe looks past the body to the ground:
//   {"type": "BlobShadow", "size": 1.2, "ignoreLayers": 512}   // 512 = 1 << 9, layer 9 ignored

#include <cstdint>
#include <functional>

#include "engine/render/DynamicRenderer.h"

namespace engine {

class BlobShadow final : public DynamicRenderer {
    RAGSWING_COMPONENT(BlobShadow, DynamicRenderer)
public:
    float size = 1;          ///< world units: the disc's diameter when touching the ground
    float strength = 0.45f;  ///< 0..1: darkness at the centre when touching the ground
    float groundHeight = 0;  ///< world y of the ground when no probe answers
    float fadeHeight = 6;    ///< world units above the ground where the disc has faded out
    Color color{0.1f, 0.12f, 0.2f, 1};  ///< the shadow's tint (alpha from strength)
    /// Bit mask of layers (bit n = layer n) the ground probe looks through for this shadow.
    uint32_t ignoreLayers = 0;

    /// Finds the ground below a world point: returns true and the ground's world y when a
    /// surface outside the `ignoreLayers` mask lies within `maxDistance` world units below.
    using GroundProbe = std::function<bool(const Vector3& from, float maxDistance,
                                           uint32_t ignoreLayers, float& groundY)>;
    /// The current runtime's probe (a physics ray cast the app installs once), or empty.
    static const GroundProbe& groundProbe();
    static void SetGroundProbe(GroundProbe probe);

    /// The disc's world centre and its alpha this frame (alpha 0: nothing drawn).
    bool Disc(Vector3& centre, float& diameter, float& alpha) const;

    Material* FallbackMaterial() const override;
    void BuildGeometry(const Camera& cam, DynamicGeometry& out) override;
    Bounds bounds() const override;
    static void Reflect(TypeBuilder<BlobShadow>& t);
};

}  // namespace engine
