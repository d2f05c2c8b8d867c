/*
 * Starts a list of actions and joins their reports into one. Each action gets a callback with its
 * list index; Completion ticks that index off in reported_, and the last open one leads to
 * ActionComplete.
 */
#include "game/stage/ClearActionMultiStart.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "game/character/ObjectPath.h"

RAGSWING_REGISTER_COMPONENT(ClearActionMultiStart)

void ClearActionMultiStart::Reflect(engine::TypeBuilder<ClearActionMultiStart>& t) {
    t.Field("clearActionList", &ClearActionMultiStart::clearActionList);
}

void ClearActionMultiStart::StageClearAction(CharacterController* characterController) {
    ClearAction::StageClearAction(characterController);
    count = static_cast<int>(clearActionList.size());
    // The full count and the cleared marks must stand before the loop, because an action may
    // report while it is being started. Of three actions, one that does so leaves 2 open.
    reported_.assign(clearActionList.size(), false);
    if (count == 0) {
        ActionComplete();
        return;
    }
    for (size_t i = 0; i < clearActionList.size(); ++i) {
        ClearAction* action = clearActionList[i].get();
        if (!action) {
            engine::Log::Error("ClearActionMultiStart on '{}': clearActionList[{}] is empty; not waited for",
                               ObjectPathOf(gameObject()), i);
            // An empty entry is ticked off here, or the count could never reach zero.
            Completion(i);
            continue;
        }
        engine::Ref<ClearActionMultiStart> self(this);
        action->SetActionComplete([self, i] {
            if (self) self->Completion(i);
        });
        action->StageClearAction(characterController);
    }
}

void ClearActionMultiStart::Completion(size_t index) {
    // An action that reports twice counts once: the multi-start reports exactly once.
    if (index >= reported_.size() || reported_[index]) return;
    reported_[index] = true;
    if (--count == 0) ActionComplete();
}
