/*
 * Runs an effect's lifetime: Active resets the clock, Update advances it and feeds Process, and at
 * the end the effect is switched off and passed to ReturnEffect, which pooled subclasses route to
 * ReturnToPool.
 */
#include "game/goal/Effect.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/goal/EffectManager.h"

RAGSWING_REGISTER_COMPONENT(Effect)

void Effect::Reflect(engine::TypeBuilder<Effect>& t) {
    t.Field("effectType", &Effect::effectType).Field("effectTime", &Effect::effectTime);
}

void Effect::Active(bool a) {
    time = 0;
    gameObject()->SetActive(a);
}

void Effect::Update() {
    time += engine::Time::deltaTime();
    const float ratio = Ratio(time, effectTime);
    Process(ratio);
    // Process has already seen the final ratio, which may pass 1. Switching off comes first, so
    // the pool receives an idle object.
    if (ratio >= 1) {
        Active(false);
        ReturnEffect();
    }
}

void Effect::Process(float /*ratio*/) {}

void Effect::ReturnEffect() {}

void Effect::ReturnToPool() {
    if (EffectManager* manager = EffectManager::instance()) manager->ReturnEffect(this, effectType);
}

void Effect::CheckTemplate(std::string_view file) const {
    // Written as a negation so that NaN is reported too.
    if (!(effectTime > 0))
        engine::Log::Error(
            "{}: {}: {}.effectTime: {} s is no lifetime (it must be above 0), so the "
            "effect ends on its first frame",
            file, name(), GetType().name, effectTime);
}
