#pragma once
// ClearActionStepManager: runs its clear actions one after another: each starts when the one
// before it has reported completion. An action that never reports (Go, Parabola) ends the
// sequence there, so those go last.
//
//   {"type": "ClearActionStepManager",
//    "clearActionList": [{"ref": "Lift"}, {"ref": "Door"}, {"ref": "Banner"}]}

#include <vector>

#include "game/character/CharacterController.h"
#include "game/stage/ClearAction.h"

class ClearActionStepManager : public StageObject {
    RAGSWING_COMPONENT(ClearActionStepManager, StageObject)
public:
    /// The sequence (scene data), at least one action.
    std::vector<engine::Ref<ClearAction>> clearActionList;
    /// Actions not yet finished.
    int stepCount = 0;
    /// The character the sequence started with.
    engine::Ref<CharacterController> characterController;

    void StageClearAction(CharacterController* characterController) override;
    static void Reflect(engine::TypeBuilder<ClearActionStepManager>& t);

private:
    /// The action at `index` reported; the next one starts (a late or second report of an earlier
    /// action changes nothing).
    void StepComplete(size_t index);
    void StartStep(size_t index);
    size_t current_ = 0;
};
