#pragma once
// SkyboxManager: part of the start-up load chain (reports at once).

#include "game/core/SceneSingleton.h"

class SkyboxManager : public SceneSingleton<SkyboxManager> {
    RAGSWING_COMPONENT(SkyboxManager, SceneSingleton<SkyboxManager>)
public:
};
