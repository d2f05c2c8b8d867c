#pragma once
// Item_Progress: one marker of the stage progress, standing for a bar of the stage (the start bar
// is 0) or for the goal (-1), shown in one of three looks.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/base/ProgressType.h"

class Item_Progress : public engine::Component {
    RAGSWING_COMPONENT(Item_Progress, engine::Component)
public:
    /// The bar the marker stands for; -1: the goal (scene data).
    int no = 0;
    /// The looks of the three states, one shown at a time (scene data).
    engine::Ref<engine::GameObject> disable;
    engine::Ref<engine::GameObject> current;
    engine::Ref<engine::GameObject> passing;

    int No() const { return no; }
    /// Shows the look of `progressType` and hides the others.
    void SetState(ProgressType progressType);

    static void Reflect(engine::TypeBuilder<Item_Progress>& t);
};
