#pragma once
// UI_FlyStart: the step shown while the character flies; a static screen, entering it
// does nothing.

#include "game/ui/UI_Step.h"

class UI_FlyStart : public UI_Step {
    RAGSWING_COMPONENT(UI_FlyStart, UI_Step)
};
