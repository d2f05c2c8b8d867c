/*
 * Plays a list of actions in order, each report starting the next. StartStep runs the action at an
 * index, and its callback leads to StepComplete, which counts down stepCount and picks the next
 * index.
 */
#include "game/stage/ClearActionStepManager.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "game/character/CharacterController.h"
#include "game/character/ObjectPath.h"

RAGSWING_REGISTER_COMPONENT(ClearActionStepManager)

void ClearActionStepManager::Reflect(engine::TypeBuilder<ClearActionStepManager>& t) {
    t.Field("clearActionList", &ClearActionStepManager::clearActionList);
}

void ClearActionStepManager::StageClearAction(CharacterController* character) {
    characterController = character;
    stepCount = static_cast<int>(clearActionList.size());
    if (clearActionList.empty()) {
        engine::Log::Error("ClearActionStepManager on '{}': clearActionList is empty; nothing plays",
                           ObjectPathOf(gameObject()));
        return;
    }
    engine::Ref<ClearActionStepManager> self(this);
    // All callbacks are in place before the first step, because an action that reports while
    // starting runs straight on into the following one.
    for (size_t i = 0; i < clearActionList.size(); ++i)
        if (ClearAction* action = clearActionList[i].get())
            action->SetActionComplete([self, i] {
                if (self) self->StepComplete(i);
            });
    StartStep(0);
}

void ClearActionStepManager::StartStep(size_t index) {
    // Set before the action starts, as StepComplete ignores a report whose index is not the
    // current one.
    current_ = index;
    ClearAction* action = clearActionList[index].get();
    if (!action) {
        engine::Log::Error("ClearActionStepManager on '{}': clearActionList[{}] is empty; skipped",
                           ObjectPathOf(gameObject()), index);
        StepComplete(index);
        return;
    }
    action->StageClearAction(characterController.get());
}

void ClearActionStepManager::StepComplete(size_t index) {
    if (index != current_ || stepCount <= 0) return;
    stepCount -= 1;
    if (stepCount <= 0) return;
    // Of three actions, the first report lowers stepCount to 2, and 3 - 2 gives index 1; the last
    // report leaves 0 and returns above.
    StartStep(clearActionList.size() - static_cast<size_t>(stepCount));
}
