#pragma once
// Blood: a splash of yellow blood where the character hits a spike. A particle effect that runs for
// its lifetime and goes back to its pool.

#include "game/goal/Effect.h"

class Blood : public Effect {
    RAGSWING_COMPONENT(Blood, Effect)
public:
    void ReturnEffect() override { ReturnToPool(); }
};
