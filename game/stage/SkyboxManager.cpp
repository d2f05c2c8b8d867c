/*
 * Looks up one index in two parallel lists and hands both results to the global render settings.
 */
#include "game/stage/SkyboxManager.h"

#include "engine/base/Log.h"
#include "engine/render/RenderSettings.h"

RAGSWING_REGISTER_COMPONENT(SkyboxManager)

void SkyboxManager::Reflect(engine::TypeBuilder<SkyboxManager>& t) {
    t.Field("skyboxList", &SkyboxManager::skyboxList)
        .Field("fogColorList", &SkyboxManager::fogColorList);
}

void SkyboxManager::ChangeSkybox(SkyboxType type) {
    const size_t i = static_cast<size_t>(type);
    // Both lists are tested before either setting is written, so sky and fog change together or
    // stay as they were; an empty material slot counts as missing.
    if (i >= skyboxList.size() || i >= fogColorList.size() || !skyboxList[i]) {
        engine::Log::Error("SkyboxManager: no sky or fog colour for {} (entry {})",
                           *engine::EnumTraits<SkyboxType>::Info().NameOf(static_cast<int>(type)),
                           i);
        return;
    }
    engine::RenderSettings::SetSkybox(skyboxList[i].get());
    engine::RenderSettings::SetFogColor(fogColorList[i]);
}
