#pragma once
// EffectController: the player's trail effect on the character. A trail effect (a row of the
// trail table) names a ribbon trail for each foot and hand and a particle effect for each of nine
// body points; the controller makes them from their templates as children of the character's body
// points, switches them off at the end of a flight, and hands the body points to other effects
// (the gas of a failed flight, the coins of a goal).
//
// The attached objects are children of the body points, so they die with the character; every new
// character attaches the player's current set again.

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/character/EffectPart.h"

struct TrailEffectData;

class EffectController : public engine::Component {
    RAGSWING_COMPONENT(EffectController, engine::Component)
public:
    /// Where the trail templates live, followed by the table's name.
    static constexpr std::string_view TRAIL_PATH = "Prefabs/Effect/TrailEffect/Trail/";
    /// Where the body-point effect templates live, followed by the table's name.
    static constexpr std::string_view EFFECT_PATH = "Prefabs/Effect/TrailEffect/Effect/";
    /// The table's name for "nothing at this point".
    static constexpr std::string_view NONE = "NONE";

    /// The body points in EffectPart order (scene data; a character may have fewer than nine).
    std::vector<engine::Ref<engine::Transform>> effectParts;
    /// The effect objects attached now, in creation order.
    std::vector<engine::Ref<engine::GameObject>> trailEffects;

    /// Replaces the attached set with trail effect `no` of the trail table.
    void EffectActive(int no);
    /// Replaces the attached set with `data`'s: trails first, then body-point effects; `no` names
    /// the row in log lines.
    void EffectActive(const TrailEffectData& data, int no);
    /// Switches every attached object on or off.
    void EffectActive(bool active);
    /// The body point, or null when the character has no such point.
    engine::Transform* GetEffectPart(EffectPart effectPart) const;

    static void Reflect(engine::TypeBuilder<EffectController>& t);

private:
    /// Makes the template `folder` + `name` a child of body point `index`, at a scale that undoes
    /// the point's world scale; nothing for "NONE", an empty name or a point the character lacks.
    void Attach(std::string_view folder, const std::string& name, size_t index, int no,
                std::string_view column);
};
