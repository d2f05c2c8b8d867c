/*
 * Glides its object from where it stands at the start to a target by elapsed time, shifting a
 * riding character by the same offset.
 */
#include "game/stage/ClearActionMove.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

RAGSWING_REGISTER_COMPONENT(ClearActionMove)

using engine::Vector3;

void ClearActionMove::Reflect(engine::TypeBuilder<ClearActionMove>& t) {
    t.Field("time", &ClearActionMove::time).Field("targetPosition", &ClearActionMove::targetPosition);
}

void ClearActionMove::StageClearAction(CharacterController* characterController) {
    ClearAction::StageClearAction(characterController);
    curTime = 0;
    startPosition = transform()->position();
    characterStartPosition = character ? character->position() : Vector3::zero;
    actionStart = true;
}

void ClearActionMove::Update() {
    if (!actionStart) return;
    curTime += engine::Time::deltaTime();
    // A time of 0 or less arrives on the first update instead of dividing by it.
    const float ratio = time > 0 ? curTime / time : 1.0f;
    engine::Transform* self = transform();
    const bool arrived = ratio >= 1;
    self->SetPosition(arrived ? targetPosition : Vector3::Lerp(startPosition, targetPosition, ratio));
    // The offset is added to the character's start, so the spacing holds: object x from 0 to 2
    // takes a character from 1 to 3.
    if (rideCharacter && character)
        character->SetPosition(characterStartPosition + (self->position() - startPosition));
    if (arrived) {
        // Cleared before the report, since the receiver may start this action again and the flag
        // must then stay up.
        actionStart = false;
        ActionComplete();
    }
}
