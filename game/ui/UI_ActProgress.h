#pragma once
// UI_ActProgress: the act progress shown in the lobby, five markers for the five stages of an act
// with the pictures of the current stage and of the stage five further on. This plain form has no
// markers yet; they come with the play screens.

#include "engine/core/Component.h"

class UI_ActProgress : public engine::Component {
    RAGSWING_COMPONENT(UI_ActProgress, engine::Component)
public:
    /// Shows the current stage's place in its act.
    void Progress();
};
