#pragma once
// ClearActionDrop: loose parts of the stage, held kinematic until the clear, drop under physics.
// It reports completion at once.
//
//   {"type": "ClearActionDrop", "rigidbodyList": [{"ref": "Crate_0"}, {"ref": "Crate_1"}]}

#include <vector>

#include "game/stage/ClearAction.h"

namespace engine {
class Rigidbody;
}

class ClearActionDrop : public ClearAction {
    RAGSWING_COMPONENT(ClearActionDrop, ClearAction)
public:
    /// The parts, kinematic until the action (scene data).
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodyList;

    void StageClearAction(CharacterController* characterController) override;
    static void Reflect(engine::TypeBuilder<ClearActionDrop>& t);
};
