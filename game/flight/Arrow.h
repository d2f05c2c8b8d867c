#pragma once
// Arrow: makes a bar's guide arrow bob up and down above the bar the character should reach
// next: up along the arrow's own up axis over playTime seconds, down again, and so on.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

class Arrow : public engine::Component {
    RAGSWING_COMPONENT(Arrow, engine::Component)
public:
    /// Height of the bob, world units (scene data).
    float targetHeight = 0;
    /// Seconds of one way up or down (scene data). 0 or less holds the arrow still (logged).
    float playTime = 0;
    /// Easing of each way over normalised time 0..1 (scene data).
    engine::AnimationCurve animationCurve;
    /// Seconds into the current way.
    float curTime = 0;
    /// True while moving down.
    bool reverse = false;
    /// Local position at creation: the bottom of the bob.
    engine::Vector3 startPosition;
    /// Local position at the top of the bob: targetHeight above startPosition along the arrow's
    /// up axis.
    engine::Vector3 targetPosition;

    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<Arrow>& t);
};
