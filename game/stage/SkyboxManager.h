#pragma once
// SkyboxManager: switches the scene's sky and fog colour for a stage. Its lists are scene data,
// one entry per SkyboxType value, indexed by that value.

#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "game/base/SceneSingleton.h"
#include "game/stage/SkyboxType.h"

class SkyboxManager : public SceneSingleton<SkyboxManager> {
    RAGSWING_COMPONENT(SkyboxManager, SceneSingleton<SkyboxManager>)
public:
    std::vector<engine::Ref<engine::Material>> skyboxList;  ///< sky materials by SkyboxType
    std::vector<engine::Color> fogColorList;                ///< fog colours by SkyboxType

    /// Sets the sky material and fog colour of `type`. A type without an entry changes nothing
    /// and is logged (the lists are scene data and may be short).
    void ChangeSkybox(SkyboxType type);

    static void Reflect(engine::TypeBuilder<SkyboxManager>& t);
};
