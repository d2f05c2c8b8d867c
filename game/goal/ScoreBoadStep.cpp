/*
 * Prepares one step of the board for a multiplier and slides its bar between two local positions.
 * Initialize must come first: it writes the label, picks the plate's material and leaves the bar
 * inactive at its start position with the component disabled. BarOpen then enables the component,
 * and FixedUpdate moves the bar until it is out and disables the component again. The enabled flag
 * thus doubles as the sliding state.
 */
#include "game/goal/ScoreBoadStep.h"

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "game/character/HorizontalBar.h"
#include "game/character/ObjectPath.h"
#include "game/goal/GoalEffect.h"

RAGSWING_REGISTER_COMPONENT(ScoreBoadStep)

void ScoreBoadStep::Reflect(engine::TypeBuilder<ScoreBoadStep>& t) {
    t.Field("horizontalBar", &ScoreBoadStep::horizontalBar)
        .Field("textMesh", &ScoreBoadStep::textMesh)
        .Field("cube", &ScoreBoadStep::cube)
        .Field("barStartPosition", &ScoreBoadStep::barStartPosition)
        .Field("barEndPosition", &ScoreBoadStep::barEndPosition)
        .Field("materials", &ScoreBoadStep::materials);
}

void ScoreBoadStep::Initialize(int multiple) {
    SetEnabled(false);
    curTime = 0;
    Multiple = multiple;
    if (textMesh) textMesh->text = fmt::format("x {}", multiple);
    // The sign is tested before the cast, since a negative multiplier would turn into a huge
    // index. With three materials the indices 0 to 2 are valid, so a multiplier of 3 gives null,
    // as does an empty entry in the list, and both are logged below.
    engine::Material* material = multiple >= 0 && multiple < static_cast<int>(materials.size())
                                     ? materials[static_cast<size_t>(multiple)].get()
                                     : nullptr;
    if (cube && material)
        cube->SetSharedMaterial(material);
    else if (cube)
        engine::Log::Error(
            "{}: ScoreBoadStep.materials: no material for the multiplier {} (the list has {}); "
            "the plate keeps its colour",
            ObjectPathOf(gameObject()), multiple, materials.size());
    if (::HorizontalBar* bar = horizontalBar.get()) {
        bar->Initialize();
        bar->SetBarNumber(BAR_NUMBER);
        // Back in the board and hidden, also when the board plays a second time.
        bar->gameObject()->SetActive(false);
        bar->transform()->SetLocalPosition(barStartPosition);
    }
}

void ScoreBoadStep::BarOpen() {
    curTime = 0;
    SetEnabled(true);
    if (::HorizontalBar* bar = horizontalBar.get()) bar->gameObject()->SetActive(true);
}

void ScoreBoadStep::FixedUpdate() {
    curTime += engine::Time::fixedDeltaTime();
    ::HorizontalBar* bar = horizontalBar.get();
    // Ten steps of 0.02 s add up to a hair under 0.2 s in floats: that still counts as out.
    const bool out = curTime / SLIDE_TIME >= 1 - GoalEffect::kTimeSlack;
    // At 0.05 s the ratio is 0.25, a quarter of the way. Forcing 1 at the end places the bar
    // exactly on barEndPosition, because no later step would correct it.
    const float ratio = out ? 1.0f : curTime / SLIDE_TIME;
    if (bar)
        bar->transform()->SetLocalPosition(
            engine::Vector3::Lerp(barStartPosition, barEndPosition, ratio));
    if (out) SetEnabled(false);
}
