#pragma once
// Obstacle_Move: an obstacle moved along a periodic path. Every physics step it waits out its
// `delay` (once per stage load: obstacles are not re-created per attempt), then advances through
// its period of `animationTime` seconds and places itself (Process) at the curve's progress for
// the normalised time. Disabling the component freezes it; `playAwake` false keeps it still
// from creation until a scene event calls PlayStep.
//
// Turning to face the way it moves (`lookat`) is worked out in world space: the obstacle faces
// its world position plus the world step it just made, and its first step counts from where it
// stood at creation, so a moving obstacle under a moved parent still faces along its path.

#include "engine/anim/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "game/stage/Obstacle.h"

namespace engine {
class Transform;
}

class Obstacle_Move : public Obstacle {
    RAGSWING_COMPONENT(Obstacle_Move, Obstacle)
public:
    /// When false, the motion is switched off at creation until PlayStep (scene data).
    bool playAwake = true;
    /// Seconds before the motion starts, counted down once (scene data).
    float delay = 0;
    /// The period of the motion, seconds (scene data); above 0.
    float animationTime = 1;
    /// Progress along the path for the normalised time of the period (scene data).
    engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    /// Seconds into the current period.
    float curTime = 0;

    /// Switches the motion on (for scene events).
    void PlayStep();
    /// Switches the motion off (for scene events).
    void StopStep();
    /// Places the obstacle for the progress value `ratio` of its path.
    virtual void Process(float ratio) = 0;

    /// The creation step: switches the motion off when `playAwake` is false. Subclasses prepare
    /// their path after calling it.
    void Awake() override;
    void FixedUpdate() override;
    static void Reflect(engine::TypeBuilder<Obstacle_Move>& t);

protected:
    /// Moves `t` to `localPosition`; when `look`, turns its forward axis along the world step
    /// from `prevWorld` (a step too short to have a direction keeps the facing). `prevWorld`
    /// becomes the new world position either way.
    static void Place(engine::Transform* t, engine::Vector3 localPosition, bool look,
                      engine::Vector3& prevWorld);
};
