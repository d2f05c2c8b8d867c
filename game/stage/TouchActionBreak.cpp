/*
 * Releases the listed bodies to physics when the base class passes on the first touch; nothing
 * here makes them kinematic beforehand, so the scene data has to.
 */
#include "game/stage/TouchActionBreak.h"

#include "engine/core/FieldCodec.h"
#include "engine/physics/Rigidbody.h"

RAGSWING_REGISTER_COMPONENT(TouchActionBreak)

void TouchActionBreak::Reflect(engine::TypeBuilder<TouchActionBreak>& t) {
    t.Field("breakList", &TouchActionBreak::breakList);
}

void TouchActionBreak::Action() {
    for (const engine::Ref<engine::Rigidbody>& body : breakList)
        if (body) body->SetIsKinematic(false);
}
