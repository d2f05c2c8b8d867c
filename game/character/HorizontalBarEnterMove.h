#pragma once
// HorizontalBarEnterMove: an entry whose bar slides to a new place once it has taken the
// character. The move runs in the physics steps along an easing curve, from startPosition to
// destPosition (local to the bar's parent); the hanging character, a child of the bar, slides
// with it. A new attempt puts the bar back; an attempt continued after a rewarded retry leaves a
// moved bar where it is.

#include "engine/anim/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "game/character/HorizontalBarEnter.h"

class HorizontalBarEnterMove : public HorizontalBarEnter {
    RAGSWING_COMPONENT(HorizontalBarEnterMove, HorizontalBarEnter)
public:
    /// Easing of the move over normalised time 0..1; its value is the interpolation factor
    /// (scene data).
    engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    /// Where the bar stands before the catch and where it ends up, local to the bar's parent,
    /// world units (scene data).
    engine::Vector3 startPosition;
    engine::Vector3 destPosition;
    /// Length of the move, seconds (scene data); 0 or less puts the bar at destPosition on the
    /// first step.
    float moveTime = 1;
    /// True while the move runs.
    bool action = false;
    /// Seconds since the move began.
    float curTime = 0;

    /// Stops a move at once; unless `continuePlay`, the bar goes back to startPosition.
    void Clear(bool continuePlay) override;
    /// Starts the move.
    void BarAction() override;

    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<HorizontalBarEnterMove>& t);
};
