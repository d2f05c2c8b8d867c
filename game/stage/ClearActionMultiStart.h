#pragma once
// ClearActionMultiStart: starts several clear actions at once and reports completion once, when
// every one of them has reported. An action that never reports (Go, Parabola) keeps it from ever
// reporting. With no actions it reports at once.
//
//   {"type": "ClearActionMultiStart", "clearActionList": [{"ref": "Lift"}, {"ref": "Door"}]}

#include <vector>

#include "game/stage/ClearAction.h"

class ClearActionMultiStart : public ClearAction {
    RAGSWING_COMPONENT(ClearActionMultiStart, ClearAction)
public:
    /// The actions started together (scene data).
    std::vector<engine::Ref<ClearAction>> clearActionList;
    /// Actions still running.
    int count = 0;

    void StageClearAction(CharacterController* characterController) override;
    static void Reflect(engine::TypeBuilder<ClearActionMultiStart>& t);

private:
    /// One action of the list reported (the `index`th, once).
    void Completion(size_t index);
    std::vector<bool> reported_;
};
