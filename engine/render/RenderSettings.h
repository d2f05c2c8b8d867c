#pragma once
// The scene's air and light: ambient colour, fog and sky. Game code changes these at run time
// (a stage sets its sky and fog); a scene sets its starting values with a SceneLighting component.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace engine {

class Material;

enum class FogMode : uint8_t { Linear, Exponential, ExponentialSquared };

/// The air and light of the runtime current on this thread.
class RenderSettings {
public:
    /// Multiplies each material's _AmbinetColor on the side facing away from the light.
    static Color ambientLight() { return S().ambientLight; }
    static void SetAmbientLight(const Color& c) { S().ambientLight = c; }
    static bool fog() { return S().fog; }
    static void SetFog(bool on) { S().fog = on; }
    static FogMode fogMode() { return S().fogMode; }
    static void SetFogMode(FogMode mode) { S().fogMode = mode; }
    static Color fogColor() { return S().fogColor; }
    static void SetFogColor(const Color& c) { S().fogColor = c; }
    /// Per world unit, for the exponential modes.
    static float fogDensity() { return S().fogDensity; }
    static void SetFogDensity(float perUnit) { S().fogDensity = perUnit; }
    /// World units from the camera, for the linear mode.
    static float fogStartDistance() { return S().fogStartDistance; }
    static void SetFogStartDistance(float units) { S().fogStartDistance = units; }
    static float fogEndDistance() { return S().fogEndDistance; }
    static void SetFogEndDistance(float units) { S().fogEndDistance = units; }
    /// A "Sky" material drawn behind everything by cameras that clear to the sky; null: cameras
    /// clear to their background colour.
    static Material* skybox();
    static void SetSkybox(Material* sky);

private:
    struct State {
        Color ambientLight{0.55f, 0.58f, 0.65f, 1};
        bool fog = false;
        FogMode fogMode = FogMode::Exponential;
        Color fogColor{0.75f, 0.85f, 0.95f, 1};
        float fogDensity = 0.01f;
        float fogStartDistance = 10;
        float fogEndDistance = 80;
        Ref<Material> skybox;  ///< reads null once the material is freed
    };
    static State& S();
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
