/*
 * Plays the assigned particle effect when the base class passes on the first touch; with no effect
 * assigned, that touch is still used up.
 */
#include "game/stage/TouchActionParticle.h"

#include "engine/core/FieldCodec.h"
#include "engine/render/ParticleSystem.h"

RAGSWING_REGISTER_COMPONENT(TouchActionParticle)

void TouchActionParticle::Reflect(engine::TypeBuilder<TouchActionParticle>& t) {
    t.Field("particleSystem", &TouchActionParticle::particleSystem);
}

void TouchActionParticle::Action() {
    if (particleSystem) particleSystem->Play();
}
