#pragma once
// Item_ActProgress: one of the act progress's five markers, one per stage of the act, shown in one
// of three looks.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/base/ProgressType.h"

class Item_ActProgress : public engine::Component {
    RAGSWING_COMPONENT(Item_ActProgress, engine::Component)
public:
    /// The looks of the three states, one shown at a time (scene data).
    engine::Ref<engine::GameObject> disable;
    engine::Ref<engine::GameObject> current;
    engine::Ref<engine::GameObject> passing;

    /// Shows the look of `progressType` and hides the others.
    void SetState(ProgressType progressType);

    static void Reflect(engine::TypeBuilder<Item_ActProgress>& t);
};
