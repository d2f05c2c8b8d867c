#pragma once
// TouchActionParticle: at the first touch its particle effect plays (a burst of confetti, leaves
// shaken from a tree).

#include "game/stage/TouchAction.h"

namespace engine {
class ParticleSystem;
}

class TouchActionParticle : public TouchAction {
    RAGSWING_COMPONENT(TouchActionParticle, TouchAction)
public:
    /// The effect played (scene data).
    engine::Ref<engine::ParticleSystem> particleSystem;

    void Action() override;
    static void Reflect(engine::TypeBuilder<TouchActionParticle>& t);
};
