#pragma once
// FlushEffect: the bidet's flush. Only the goal effect's timer: the particles and sounds of its
// object make the show, and they start and stop with the object.

#include "game/goal/GoalEffect.h"

class FlushEffect : public GoalEffect {
    RAGSWING_COMPONENT(FlushEffect, GoalEffect)
};
