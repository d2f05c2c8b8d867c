#pragma once
// EffectManager: pooled particle effects. Joins the start-up load chain now; its behaviour comes
// with its subsystem.

#include <functional>

#include "game/base/SceneSingleton.h"

class EffectManager : public SceneSingleton<EffectManager> {
    RAGSWING_COMPONENT(EffectManager, SceneSingleton<EffectManager>)
public:
    void Load(std::function<void()> action) override;
};
