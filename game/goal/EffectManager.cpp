/*
 * Hands out effects by type and takes them back for reuse. Both GenerateEffect overloads get an
 * object from TakeEffect, which tries the type's pool before copying the template, then place it
 * and start it with Active(true). When its lifetime is over, a pooled effect calls ReturnEffect,
 * which refills the pool that TakeEffect draws from.
 */
#include "game/goal/EffectManager.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "game/goal/Effect.h"

using engine::GameObject;

RAGSWING_REGISTER_COMPONENT(EffectManager)

namespace {

std::string_view NameOf(EffectType type) {
    // The lookup gives null for a value without a name, so log messages can still be built for a
    // bad type.
    const std::string* name = engine::EnumTraits<EffectType>::Info().NameOf(static_cast<int>(type));
    return name ? std::string_view(*name) : std::string_view("an unknown effect type");
}

}  // namespace

void EffectManager::Reflect(engine::TypeBuilder<EffectManager>& t) {
    t.Field("effectObject", &EffectManager::effectObject);
}

Effect* EffectManager::GenerateEffect(engine::Vector3 position, EffectType type) {
    Effect* effect = TakeEffect(type);
    if (!effect) return nullptr;
    // Moved before it is switched on, so a reused effect does not flash at the place where it last
    // ended.
    effect->transform()->SetPosition(position);
    effect->Active(true);
    return effect;
}

Effect* EffectManager::GenerateEffect(engine::Transform* parent, EffectType type) {
    if (!parent) {
        engine::Log::Error("EffectManager: no object to attach {} to", NameOf(type));
        return nullptr;
    }
    Effect* effect = TakeEffect(type);
    if (!effect) return nullptr;
    engine::Transform* t = effect->transform();
    t->SetParent(parent);
    // A pooled effect may outlive its template entry (the list is scene data): it then sits at
    // the object's origin.
    const GameObject* prefab = Template(type);
    // Set on every spawn, because a reused effect comes back with the world place of its last run,
    // not the template's local one.
    t->SetLocalPosition(prefab ? prefab->transform()->localPosition() : engine::Vector3::zero);
    t->SetLocalEulerAngles(prefab ? prefab->transform()->localEulerAngles()
                                  : engine::Vector3::zero);
    effect->Active(true);
    return effect;
}

void EffectManager::ReturnEffect(Effect* effect, EffectType type) {
    if (!effect) return;
    GameObject* go = effect->gameObject();
    auto& pool = effectDictionary[type];
    // An object listed twice would be handed to two spawns at once, the second restarting and
    // moving the first one's effect.
    const bool pooled =
        std::any_of(pool.begin(), pool.end(),
                    [go](const engine::Ref<GameObject>& idle) { return idle.get() == go; });
    if (!pooled) pool.emplace_back(go);
    // Taking it off its former parent keeps the idle effect from being destroyed along with that
    // parent.
    go->transform()->SetParent(transform());
}

Effect* EffectManager::TakeEffect(EffectType type) {
    if (auto it = effectDictionary.find(type); it != effectDictionary.end()) {
        auto& pool = it->second;
        while (!pool.empty()) {
            GameObject* idle = pool.front().get();
            // Removed before it is checked, so dead entries leave the pool and the loop ends.
            // Returns append at the back, which keeps the longest idle at the front.
            pool.erase(pool.begin());
            // An idle effect destroyed behind the pool's back (with a parent it was left under)
            // is skipped.
            if (idle && !idle->IsDestroyPending())
                if (Effect* effect = idle->GetComponent<Effect>()) return effect;
        }
    }
    GameObject* prefab = Template(type);
    if (!prefab) return nullptr;
    const std::string file = engine::Resources::PathOf(prefab).value_or(prefab->name());
    GameObject* go = engine::Instantiate(prefab, transform());
    if (!go) return nullptr;
    Effect* effect = go->GetComponent<Effect>();
    if (!effect) {
        engine::Log::Error("EffectManager: effectObject[{}] ({}): template {} has no Effect",
                           static_cast<int>(type), NameOf(type), file);
        // Without an Effect nothing would ever end or return this copy, so it is not left under
        // the manager.
        engine::Destroy(go);
        return nullptr;
    }
    // Only logged: the copy is still spawned, and after its run a later spawn of its own
    // effectType may receive it.
    if (effect->effectType != type)
        engine::Log::Error(
            "EffectManager: effectObject[{}] ({}): template {} has effectType {}, "
            "so it returns to that pool and {} never reuses it",
            static_cast<int>(type), NameOf(type), file, NameOf(effect->effectType), NameOf(type));
    // Runs for new copies only, so a bad template is reported once per copy and not on each reuse.
    effect->CheckTemplate(file);
    return effect;
}

GameObject* EffectManager::Template(EffectType type) const {
    // A negative value would turn into a huge index, so the single size check covers both ends.
    const auto index = static_cast<size_t>(type);
    GameObject* prefab = index < effectObject.size() ? effectObject[index].get() : nullptr;
    if (!prefab)
        engine::Log::Error("EffectManager: no template for {} (effectObject[{}])", NameOf(type),
                           index);
    return prefab;
}
