#include "engine/render/RenderSettings.h"

#include "engine/core/FieldCodec.h"
#include "engine/render/Material.h"

RAGSWING_ENUM(engine::FogMode, Linear, Exponential, ExponentialSquared)

namespace engine {

void RenderSettings::ResetForTests() {
    ambientLight = {0.55f, 0.58f, 0.65f, 1};
    fog = false;
    fogMode = FogMode::Exponential;
    fogColor = {0.75f, 0.85f, 0.95f, 1};
    fogDensity = 0.01f;
    fogStartDistance = 10;
    fogEndDistance = 80;
    skybox = nullptr;
}

void SceneLighting::OnEnable() {
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::fog = fog;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::skybox = skybox.get();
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
