#pragma once
// Fire: flames on the character's body after a fireball hits it. A particle effect that runs for
// its lifetime and goes back to its pool.

#include "game/goal/Effect.h"

class Fire : public Effect {
    RAGSWING_COMPONENT(Fire, Effect)
public:
    void ReturnEffect() override { ReturnToPool(); }
};
