#pragma once
// ResourceManager: part of the start-up load chain (reports at once).

#include "game/core/SceneSingleton.h"

class ResourceManager : public SceneSingleton<ResourceManager> {
    RAGSWING_COMPONENT(ResourceManager, SceneSingleton<ResourceManager>)
public:
};
