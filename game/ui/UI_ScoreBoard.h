#pragma once
// UI_ScoreBoard: the step shown while the score board's goal effect runs; a static screen, entering it
// does nothing.

#include "game/ui/UI_Step.h"

class UI_ScoreBoard : public UI_Step {
    RAGSWING_COMPONENT(UI_ScoreBoard, UI_Step)
};
