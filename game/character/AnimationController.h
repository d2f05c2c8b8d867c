#pragma once
// AnimationController: starts an object's own animation when the object is created, for content
// that moves by itself from the moment it appears (a coin of a goal's pile that spins and rises).

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"

class AnimationController : public engine::Component {
    RAGSWING_COMPONENT(AnimationController, engine::Component)
public:
    /// Whether the animation starts at creation (scene data).
    bool autoPlay = true;
    /// The object's animation player, found at creation.
    engine::Ref<engine::Animation> animation;

    void Awake() override;

    static void Reflect(engine::TypeBuilder<AnimationController>& t);
};
