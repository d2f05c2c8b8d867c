#pragma once
// TouchActionBreak: at the first touch its blocks, held kinematic until then, fall under physics.
//
//   {"type": "TouchActionBreak", "breakList": [{"ref": "Block_0"}, {"ref": "Block_1"}]}

#include <vector>

#include "game/stage/TouchAction.h"

namespace engine {
class Rigidbody;
}

class TouchActionBreak : public TouchAction {
    RAGSWING_COMPONENT(TouchActionBreak, TouchAction)
public:
    /// The blocks, kinematic until touched (scene data).
    std::vector<engine::Ref<engine::Rigidbody>> breakList;

    void Action() override;
    static void Reflect(engine::TypeBuilder<TouchActionBreak>& t);
};
