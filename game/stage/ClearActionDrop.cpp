/*
 * Hands the listed bodies over to physics in a single call. Completion is reported in that same
 * call, so a sequence moves on while the parts are still falling.
 */
#include "game/stage/ClearActionDrop.h"

#include "engine/core/FieldCodec.h"
#include "engine/physics/Rigidbody.h"

RAGSWING_REGISTER_COMPONENT(ClearActionDrop)

void ClearActionDrop::Reflect(engine::TypeBuilder<ClearActionDrop>& t) {
    t.Field("rigidbodyList", &ClearActionDrop::rigidbodyList);
}

void ClearActionDrop::StageClearAction(CharacterController* characterController) {
    ClearAction::StageClearAction(characterController);
    for (const engine::Ref<engine::Rigidbody>& body : rigidbodyList)
        if (body) body->SetIsKinematic(false);
    ActionComplete();
}
