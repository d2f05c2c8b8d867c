/*
 * Builds the set of effect objects that a character wears and keeps them in trailEffects, so that
 * the set can be replaced or switched as a whole. A row number is looked up in the trail table,
 * the old set is destroyed, and each name in the row becomes a template path whose copy is
 * parented to the body point of the same index. Points or templates that are absent cost just
 * their own effect; the rest are still made.
 */
#include "game/character/EffectController.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/character/ObjectPath.h"
#include "game/data/tables/DataManager.h"

using engine::GameObject;
using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(EffectController)

void EffectController::Reflect(engine::TypeBuilder<EffectController>& t) {
    t.Field("effectParts", &EffectController::effectParts);
}

void EffectController::EffectActive(int no) {
    // The empty row still goes through the replacing overload, so the old set is removed even when
    // there is no table.
    const DataManager* data = DataManager::instance();
    // Without the trail table (a gallery scene, a tool) there is nothing to attach.
    if (data->TrailEffectCount() == 0) return EffectActive(TrailEffectData{}, no);
    EffectActive(data->GetTrailEffectData(no), no);
}

void EffectController::EffectActive(const TrailEffectData& data, int no) {
    for (const engine::Ref<GameObject>& effect : trailEffects)
        if (effect) engine::Destroy(effect.get());
    trailEffects.clear();
    // Trails and body-point effects both count from point 0, so one point can carry one of each.
    for (size_t i = 0; i < data.trailDatas.size(); ++i)
        Attach(TRAIL_PATH, data.trailDatas[i], i, no, TRAIL_COLUMNS[i]);
    for (size_t i = 0; i < data.effectDatas.size(); ++i)
        Attach(EFFECT_PATH, data.effectDatas[i], i, no, EFFECT_COLUMNS[i]);
}

void EffectController::Attach(std::string_view folder, const std::string& name, size_t index,
                              int no, std::string_view column) {
    // An empty name comes from a row the table lacks, which the lookup has already logged.
    if (name.empty() || name == NONE) return;
    engine::Transform* point = index < effectParts.size() ? effectParts[index].get() : nullptr;
    if (!point) return;  // a character with fewer body points skips the rest
    const std::string path = std::string(folder) + name;
    const GameObject* prefab = engine::Resources::Load<GameObject>(path);
    if (!prefab) {
        engine::Log::Error(
            "Table_TrailEffect.csv: row {}, column {}: no template \"{}\"; nothing at {} on '{}'",
            no, column, path, column, ObjectPathOf(gameObject()));
        return;
    }
    GameObject* effect = engine::Instantiate(prefab, point);
    if (!effect) return;
    // The effect keeps its own size whatever the character's scale.
    const Vector3 s = point->lossyScale();
    // Under a point of world scale 2 the effect gets local scale 0.5, which brings it back to 1.
    // An axis scaled to 0 has no inverse and keeps 1.
    effect->transform()->SetLocalScale({s.x != 0 ? 1 / s.x : 1, s.y != 0 ? 1 / s.y : 1,
                                        s.z != 0 ? 1 / s.z : 1});
    trailEffects.emplace_back(effect);
}

// The argument's type picks the overload: EffectActive(1) puts on row 1, while EffectActive(true)
// switches the present set on.
void EffectController::EffectActive(bool active) {
    for (const engine::Ref<GameObject>& effect : trailEffects)
        if (effect) effect->SetActive(active);
}

engine::Transform* EffectController::GetEffectPart(EffectPart effectPart) const {
    const auto index = static_cast<size_t>(effectPart);
    // A negative value turns into a huge index in the cast, so this one test covers both ends.
    return index < effectParts.size() ? effectParts[index].get() : nullptr;
}
