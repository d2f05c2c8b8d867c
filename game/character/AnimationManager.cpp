/*
 * Draws one of the scene's animator controllers at random for a caller that wants a dance; an
 * empty list and an empty entry are both logged and both give null, so the caller must check the
 * result.
 */
#include "game/character/AnimationManager.h"

#include "engine/base/Log.h"
#include "engine/math/Random.h"

RAGSWING_REGISTER_COMPONENT(AnimationManager)

void AnimationManager::Reflect(engine::TypeBuilder<AnimationManager>& t) {
    t.Field("runtimeAnimatorControllers", &AnimationManager::runtimeAnimatorControllers);
}

engine::AnimatorController* AnimationManager::GetRuntimeAnimatorController() const {
    const int count = static_cast<int>(runtimeAnimatorControllers.size());
    if (count == 0) {
        engine::Log::Error(
            "AnimationManager: runtimeAnimatorControllers is empty; the character does not dance");
        // Returns before the draw, so an empty list takes nothing from the random stream.
        return nullptr;
    }
    // Drawn even when the entry is missing, so one broken entry does not shift every later draw.
    engine::AnimatorController* dance =
        runtimeAnimatorControllers[engine::Random::Range(0, count)].get();
    if (!dance) engine::Log::Error("AnimationManager: a dance of runtimeAnimatorControllers is missing");
    return dance;
}
