/*
 * Keeps ambient light, fog and sky once per runtime and lets a scene component set them. The
 * accessors go through S(), which fetches the State of the current runtime. SceneLighting copies
 * its values there when enabled and nothing here puts the old ones back, so the last one enabled
 * wins.
 */
#include "engine/render/RenderSettings.h"

#include "engine/base/RuntimeState.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/Material.h"

RAGSWING_ENUM(engine::FogMode, Linear, Exponential, ExponentialSquared)

namespace engine {

RenderSettings::State& RenderSettings::S() {
    return RuntimeState::Current().Get<State>();
}

Material* RenderSettings::skybox() {
    return S().skybox.get();
}

void RenderSettings::SetSkybox(Material* sky) {
    S().skybox = sky;
}

// Later edits to the component's fields have no effect until it is enabled again.
void SceneLighting::OnEnable() {
    RenderSettings::SetAmbientLight(ambientLight);
    RenderSettings::SetFog(fog);
    RenderSettings::SetFogMode(fogMode);
    RenderSettings::SetFogColor(fogColor);
    RenderSettings::SetFogDensity(fogDensity);
    RenderSettings::SetFogStartDistance(fogStartDistance);
    RenderSettings::SetFogEndDistance(fogEndDistance);
    // A null sky is passed on too, replacing one set earlier.
    RenderSettings::SetSkybox(skybox.get());
}

void SceneLighting::Reflect(TypeBuilder<SceneLighting>& t) {
    t.Field("ambientLight", &SceneLighting::ambientLight)
        .Field("fog", &SceneLighting::fog)
        .Field("fogMode", &SceneLighting::fogMode)
        .Field("fogColor", &SceneLighting::fogColor)
        .Field("fogDensity", &SceneLighting::fogDensity)
        .Field("fogStartDistance", &SceneLighting::fogStartDistance)
        .Field("fogEndDistance", &SceneLighting::fogEndDistance)
        .Field("skybox", &SceneLighting::skybox);
}

RAGSWING_REGISTER_COMPONENT(SceneLighting)

}  // namespace engine
