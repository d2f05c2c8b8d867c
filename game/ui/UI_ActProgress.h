#pragma once
// UI_ActProgress: the act progress shown in the lobby: five markers for the five stages of an act
// (passed, current, to come) and the pictures of the current stage and of the stage five further
// on (the next act's), from "Sprites/UI/Stage/" and the stage table's picture names.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/ui/Item_ActProgress.h"

class UI_ActProgress : public engine::Component {
    RAGSWING_COMPONENT(UI_ActProgress, engine::Component)
public:
    /// Where the stage pictures are, below the resources.
    static constexpr const char* IMAGE_PATH = "Sprites/UI/Stage/";
    /// Stages in an act.
    static constexpr int ACT_STAGES = 5;

    /// The current stage's picture and the picture of the stage five further on (scene data).
    engine::Ref<engine::ui::Image> currentImage;
    engine::Ref<engine::ui::Image> nextImage;
    /// The five markers in act order (scene data).
    std::vector<engine::Ref<Item_ActProgress>> items;

    /// Shows the current stage's place in its act. Stage numbers past the table wrap as the
    /// flow controller's do.
    void Progress();

    static void Reflect(engine::TypeBuilder<UI_ActProgress>& t);
};
