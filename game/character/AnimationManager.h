#pragma once
// AnimationManager: the scene's dances. The dance goal effect asks it for one at random and gives
// it to the character's animator.

#include <vector>

#include "engine/anim/Animator.h"
#include "game/base/SceneSingleton.h"

class AnimationManager : public SceneSingleton<AnimationManager> {
    RAGSWING_COMPONENT(AnimationManager, SceneSingleton<AnimationManager>)
public:
    /// The dances, each a state machine of the character's clips (scene data).
    std::vector<engine::Ref<engine::AnimatorController>> runtimeAnimatorControllers;

    /// One of the dances, drawn uniformly from the scene's random stream; null (logged) when the
    /// manager has none.
    engine::AnimatorController* GetRuntimeAnimatorController() const;

    static void Reflect(engine::TypeBuilder<AnimationManager>& t);
};
