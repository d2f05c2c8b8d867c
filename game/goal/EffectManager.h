#pragma once
// EffectManager: the scene's spawner of short-lived effects (blood, fire, gas, coin bursts, fly
// coins). Each type has a template and a pool: a spawn takes the longest idle effect of its type
// or, when none is idle, makes a new one from the template; a finished effect comes back to its
// pool as a switched-off child of the manager. Pools only grow.
//
// An effect attached to an object that is destroyed before the effect ends (flames on a
// character that is re-created on the next bar) is destroyed with it and never comes back; the
// pool makes a new one when it next runs short.

#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/base/SceneSingleton.h"
#include "game/goal/EffectType.h"

class Effect;

class EffectManager : public SceneSingleton<EffectManager> {
    RAGSWING_COMPONENT(EffectManager, SceneSingleton<EffectManager>)
public:
    /// The template of each effect type, at the index of the type's value (scene data).
    std::vector<engine::Ref<engine::GameObject>> effectObject;
    /// The idle effects of each type, longest idle first.
    std::map<EffectType, std::vector<engine::Ref<engine::GameObject>>> effectDictionary;

    /// Spawns an effect of `type` at a world position and starts it. Null (logged) when the type
    /// has no usable template.
    Effect* GenerateEffect(engine::Vector3 position, EffectType type);
    /// Spawns an effect of `type` as a child of `parent`, at the local position and Euler angles
    /// of the type's template, and starts it: it follows `parent` from then on. Null (logged)
    /// when `parent` is missing or the type has no usable template.
    Effect* GenerateEffect(engine::Transform* parent, EffectType type);
    /// Puts `effect`'s object into the pool of `type` (once, however often it is returned) and
    /// makes it a child of the manager again, keeping its world place.
    void ReturnEffect(Effect* effect, EffectType type);

    static void Reflect(engine::TypeBuilder<EffectManager>& t);

private:
    /// The longest idle effect of `type`, or a new one made from its template under the manager.
    Effect* TakeEffect(EffectType type);
    /// The template of `type`, or null (logged).
    engine::GameObject* Template(EffectType type) const;
};
