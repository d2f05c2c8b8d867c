#pragma once
// LegController: a timed blend of the two legs between two stored local rotations. Leg(true)
// blends towards the end rotations, Leg(false) back towards the start ones; the component runs
// only while a blend is under way.

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

class LegController : public engine::Component {
    RAGSWING_COMPONENT(LegController, engine::Component)
public:
    /// Scene data: seconds of a full blend. Zero or less jumps straight to the end reached.
    float playTime = 0;
    /// Scene data: local Euler angles (degrees) of each leg at blend 0 and at blend 1.
    engine::Vector3 leftLegStartRotation;
    engine::Vector3 rightLegStartRotation;
    engine::Vector3 leftLegEndRotation;
    engine::Vector3 rightLegEndRotation;
    /// The two legs (scene data, or given by Initialize).
    engine::Ref<engine::Transform> leftLeg;
    engine::Ref<engine::Transform> rightLeg;
    /// Blend time, seconds, 0 up to playTime.
    float time = 0;
    /// Direction of the blend: true towards the end rotations.
    bool state = false;

    bool State() const { return state; }

    void Initialize(engine::Transform* leftLeg, engine::Transform* rightLeg);
    /// Back to blend 0 at rest: time 0, state false, legs at their start rotations, disabled.
    void GameReset();
    /// Blends towards the end rotations (true) or the start ones (false); nothing when the
    /// direction is already `state`.
    void Leg(bool state);

    void Update() override;

    static void Reflect(engine::TypeBuilder<LegController>& t);

private:
    void SetBlend(float ratio);
};
