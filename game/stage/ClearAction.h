#pragma once
// ClearAction: the base of the little shows a stage plays once it is cleared (a platform drives
// off with the character, a door turns open, hidden things appear, loose parts drop, a projectile
// flies). The stage calls StageClearAction on every live copy when the result of a clear is shown;
// an action reports its end through `actionComplete` (a step manager or a multi-start sets it).

#include <functional>

#include "game/stage/StageObject.h"

namespace engine {
class Transform;
}

class ClearAction : public StageObject {
    RAGSWING_COMPONENT(ClearAction, StageObject)
public:
    /// The character moves along with this action's object (scene data; Go and Move).
    bool rideCharacter = false;
    /// The character's root, taken when the action starts.
    engine::Ref<engine::Transform> character;
    /// Called when the action has finished; may be empty.
    std::function<void()> actionComplete;

    /// Starts the action; the base takes the character's root.
    void StageClearAction(CharacterController* characterController) override;
    /// Reports the end of the action to whoever set `actionComplete`.
    virtual void ActionComplete();
    void SetActionComplete(std::function<void()> action);

    static void Reflect(engine::TypeBuilder<ClearAction>& t);
};
