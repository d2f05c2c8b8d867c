#include "game/stage/ClearAction.h"

#include <utility>

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "game/character/CharacterController.h"

RAGSWING_REGISTER_COMPONENT(ClearAction)

void ClearAction::Reflect(engine::TypeBuilder<ClearAction>& t) {
    t.Field("rideCharacter", &ClearAction::rideCharacter).Field("character", &ClearAction::character);
}

void ClearAction::StageClearAction(CharacterController* characterController) {
    character = characterController ? characterController->transform() : nullptr;
}

void ClearAction::ActionComplete() {
    // From a copy: the receiver may start the next action, which may set a new completion here.
    if (std::function<void()> complete = actionComplete) complete();
}

void ClearAction::SetActionComplete(std::function<void()> action) {
    actionComplete = std::move(action);
}
