#pragma once
// Gas: a puff of gas at the character's hip when a flight fails. A particle effect that runs for
// its lifetime and goes back to its pool.

#include "game/goal/Effect.h"

class Gas : public Effect {
    RAGSWING_COMPONENT(Gas, Effect)
public:
    void ReturnEffect() override { ReturnToPool(); }
};
