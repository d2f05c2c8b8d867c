/*
 * Registers the component, which adds nothing to its SceneSingleton base.
 */
#include "game/data/SkyboxManager.h"

RAGSWING_REGISTER_COMPONENT(SkyboxManager)
