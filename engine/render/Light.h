#pragma once
// The scene's directional light: it shines along its object's +Z. The first enabled one lights
// and shadows the scene.

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightShadows : uint8_t { None, Hard, Soft };

class Light final : public Component {
    RAGSWING_COMPONENT(Light, Component)
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    LightShadows shadows = LightShadows::Soft;
    /// 0..1: how dark a shadow is (1 = only ambient light in shadow).
    float shadowStrength = 0.6f;
    /// World units from the camera that shadows cover.
    float shadowDistance = 30;

    /// The light the renderer uses, or null.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace engine
