#pragma once
// JointEffect: the character lifted and shaken by the bidet's jet. When the effect starts, one
// body part of the character is held by a joint to the effect object's own (kinematic) body, the
// effect object goes to that part, and the camera rises by 2 units; then the effect object (and
// the character hanging from it) moves to upPosition in upTime seconds along the curve and shakes
// between upPosition and downPosition, shakeTime seconds each way, for as long as the effect runs.
//
// lifting -> shaking up and down.

#include "engine/anim/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "game/character/BodyPart.h"
#include "game/goal/GoalEffect.h"

namespace engine {
class ConfigurableJoint;
}

class JointEffect : public GoalEffect {
    RAGSWING_COMPONENT(JointEffect, GoalEffect)
public:
    /// How far the camera rises when the lift starts, world units.
    static constexpr float CAMERA_RISE = 2;
    /// Seconds of the camera's rise.
    static constexpr float CAMERA_TIME = 0.5f;

    /// Progress of each move (0 at its start, 1 at its end) over normalised time (scene data).
    engine::AnimationCurve animationCurve;
    /// The body part held (scene data).
    BodyPart bodyPart = BodyPart::Hip;
    /// The top and the bottom of the shake, local positions of the effect object (scene data).
    engine::Vector3 upPosition, downPosition;
    /// Seconds of the lift and of each shake (scene data).
    float upTime = 1, shakeTime = 0.2f;
    /// The current move's start and end, local positions.
    engine::Vector3 startPosition, endPosition;
    /// Seconds of the current move.
    float maxTime = 1;
    /// The current move goes up.
    bool directionUp = true;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<JointEffect>& t);

private:
    /// The joint that holds the body part, while the effect holds it.
    engine::Ref<engine::ConfigurableJoint> joint_;
};
