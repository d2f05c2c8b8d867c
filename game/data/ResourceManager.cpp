#include "game/data/ResourceManager.h"

RAGSWING_REGISTER_COMPONENT(ResourceManager)
