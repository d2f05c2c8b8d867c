#include "game/goal/EffectManager.h"

RAGSWING_REGISTER_COMPONENT(EffectManager)

void EffectManager::Load(std::function<void()> action) {
    if (action) action();
}
