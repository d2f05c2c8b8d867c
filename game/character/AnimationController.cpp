/*
 * Finds the Animation on its own object when it awakes and starts it if autoPlay is set.
 */
#include "game/character/AnimationController.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "game/character/ObjectPath.h"

RAGSWING_REGISTER_COMPONENT(AnimationController)

void AnimationController::Reflect(engine::TypeBuilder<AnimationController>& t) {
    t.Field("autoPlay", &AnimationController::autoPlay);
}

void AnimationController::Awake() {
    animation = GetComponent<engine::Animation>();
    if (!animation) {
        engine::Log::Error("AnimationController on '{}': the object has no Animation to play",
                           ObjectPathOf(gameObject()));
        // Leaves before the autoPlay test, which would otherwise call Play through an empty
        // reference.
        return;
    }
    if (autoPlay) animation->Play();
}
