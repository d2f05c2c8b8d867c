#pragma once
// The scene's air and light: ambient colour, fog and sky. Game code changes these at run time
// (a stage sets its sky and fog); a scene sets its starting values with a SceneLighting component.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace engine {

class Material;

enum class FogMode : uint8_t { Linear, Exponential, ExponentialSquared };

class RenderSettings {
public:
    /// Multiplies each material's _AmbinetColor on the side facing away from the light.
    static inline Color ambientLight{0.55f, 0.58f, 0.65f, 1};
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Exponential;
    static inline Color fogColor{0.75f, 0.85f, 0.95f, 1};
    /// Per world unit, for the exponential modes.
    static inline float fogDensity = 0.01f;
    /// World units from the camera, for the linear mode.
    static inline float fogStartDistance = 10;
    static inline float fogEndDistance = 80;
    /// A "Sky" material drawn behind everything by cameras that clear to the sky; null: cameras
    /// clear to their background colour.
    static inline Material* skybox = nullptr;

    static void ResetForTests();
};

/// Applies its values to RenderSettings when enabled (a scene's starting light, fog and sky).
class SceneLighting final : public Component {
    RAGSWING_COMPONENT(SceneLighting, Component)
public:
    Color ambientLight{0.55f, 0.58f, 0.65f, 1};
    bool fog = true;
    FogMode fogMode = FogMode::Exponential;
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogDensity = 0.01f;     ///< per world unit
    float fogStartDistance = 10;  ///< world units
    float fogEndDistance = 80;    ///< world units
    Ref<Material> skybox;

    void OnEnable() override;
    static void Reflect(TypeBuilder<SceneLighting>& t);
};

}  // namespace engine
