/*
 * Turns the first trigger contact by a player body part into a single call of Action.
 */
#include "game/stage/TouchAction.h"

#include "engine/core/FieldCodec.h"

RAGSWING_REGISTER_COMPONENT(TouchAction)

void TouchAction::Reflect(engine::TypeBuilder<TouchAction>& t) {
    t.Field("action", &TouchAction::action);
}

void TouchAction::OnTriggerEnter(engine::Collider* other) {
    if (action || !IsPlayer(other)) return;
    // Set before the call, so a contact arriving while Action runs cannot start it again.
    action = true;
    Action();
}
