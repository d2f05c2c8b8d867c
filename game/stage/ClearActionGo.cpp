/*
 * Drives its object, and a riding character, by a growing step each frame. StageClearAction only
 * raises actionStart; Update first uses up delayTime, then raises currentSpeed and moves both by
 * it.
 */
#include "game/stage/ClearActionGo.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/CharacterController.h"

RAGSWING_REGISTER_COMPONENT(ClearActionGo)

using engine::Vector3;

void ClearActionGo::Reflect(engine::TypeBuilder<ClearActionGo>& t) {
    t.Field("accelSpeed", &ClearActionGo::accelSpeed)
        .Field("maxSpeed", &ClearActionGo::maxSpeed)
        .Field("delayTime", &ClearActionGo::delayTime)
        .Field("direction", &ClearActionGo::direction)
        .Field("particleSystem", &ClearActionGo::particleSystem);
}

void ClearActionGo::StageClearAction(CharacterController* characterController) {
    ClearAction::StageClearAction(characterController);
    actionStart = true;
    // The particles start with the action, so they already play during the delay.
    if (particleSystem) particleSystem->Play();
}

void ClearActionGo::Update() {
    if (!actionStart) return;
    const float dt = engine::Time::deltaTime();
    if (delayTime > 0) {
        delayTime -= dt;
        return;
    }
    // With the defaults 0.1 and 0.3 the top speed is reached after 3 seconds of driving. Only the
    // gain is scaled by dt; the step itself is not.
    currentSpeed = std::min(currentSpeed + accelSpeed * dt, maxSpeed);
    engine::Transform* self = transform();
    self->SetPosition(
        Vector3::MoveTowards(self->position(), self->position() + direction, currentSpeed));
    // An action started without a character looks for one each frame until it finds it.
    if (!character)
        if (CharacterController* current = CurrentCharacter()) character = current->transform();
    if (rideCharacter && character) {
        const Vector3 at = character->position();
        character->SetPosition(Vector3::MoveTowards(at, at + direction, currentSpeed));
    }
}
