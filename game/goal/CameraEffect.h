#pragma once
// CameraEffect: the camera glide of a goal: when the effect starts, the main camera moves to a
// new view of the landing in half a second.

#include "engine/math/Vector3.h"
#include "game/goal/GoalEffect.h"

class CameraEffect : public GoalEffect {
    RAGSWING_COMPONENT(CameraEffect, GoalEffect)
public:
    /// Seconds of the glide.
    static constexpr float ARRIVE_TIME = 0.5f;

    /// The camera's position at the end of the glide, world units (scene data).
    engine::Vector3 targetPosition;
    /// The camera's Euler angles at the end of the glide, degrees (scene data).
    engine::Vector3 targetRotation;
    /// Scene data. True: targetPosition and targetRotation are given in the space of the goal the
    /// effect belongs to (its nearest Goal ancestor, else its parent), so a goal template carries
    /// its camera view to wherever a stage places the goal; false: they are world values.
    bool localSpace = false;

    /// The camera's end of the glide in world terms (position, Euler angles in degrees).
    engine::Vector3 WorldTargetPosition() const;
    engine::Vector3 WorldTargetRotation() const;

    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<CameraEffect>& t);
};
