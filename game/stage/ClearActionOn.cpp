/*
 * Hides its object in Awake unless active is set, and shows it when the action starts.
 */
#include "game/stage/ClearActionOn.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"

RAGSWING_REGISTER_COMPONENT(ClearActionOn)

void ClearActionOn::Reflect(engine::TypeBuilder<ClearActionOn>& t) {
    t.Field("active", &ClearActionOn::active);
}

void ClearActionOn::Awake() {
    if (!active) gameObject()->SetActive(false);
}

void ClearActionOn::StageClearAction(CharacterController* characterController) {
    ClearAction::StageClearAction(characterController);
    // Set before the object is switched on, because an Awake that first runs then would hide it
    // again.
    active = true;
    gameObject()->SetActive(true);
    ActionComplete();
}
