#pragma once
// Cannon: catches the flying character in its trigger, turns its base and pitches its barrel over
// a scripted aim, then shoots the character out of the muzzle on a new guided flight along the
// barrel. It fires once per attempt.
//
// While it aims the cannon holds the character's hip at the muzzle (the guided flight that brought
// it stops at the entry) and holds the stage's flight: lying still in a barrel is no reason to end
// a flight. The watch's timers start again at the shot.
//
// The aim, `time` seconds after the character entered (t = time):
//   barrel pitch = lerp(initAngle, shootAngle, (t - initWaitTime) / shootTime)   (clamped)
//   base yaw     = lerp(initRotateAngle, shootRotateAngle, (t + initWaitTime) / shootTime)
// so with a positive initWaitTime the base leads: it is done initWaitTime before shootTime, and
// the barrel initWaitTime after it. The shot comes at shootTime + initWaitTime + endWaitTime.

#include "engine/math/Vector3.h"
#include "game/character/CharacterController.h"
#include "game/flight/ViewType.h"
#include "game/stage/StageObject.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

class Cannon : public StageObject {
    RAGSWING_COMPONENT(Cannon, StageObject)
public:
    /// Time scale of the guided flight after the shot.
    static constexpr float FLY_SPEED = 1.25f;

    /// Camera view after the shot (scene data).
    ViewType viewType = ViewType::HalfForward;
    /// Muzzle particles (scene data); their position is the launch point.
    engine::Ref<engine::ParticleSystem> particle;
    /// Launch speed, world units per second (scene data).
    float power = 15;
    /// The barrel, pitched about its own right axis (scene data). Its colliders hold the
    /// character during the aim and are switched off at the shot.
    engine::Ref<engine::Transform> cannon;
    /// The base, turned about its own up axis (scene data).
    engine::Ref<engine::Transform> rotate;
    /// Seconds of the turn, of the wait before the barrel moves, and after the aim (scene data).
    float shootTime = 1;
    float initWaitTime = 0;
    float endWaitTime = 0;
    /// Barrel pitch before and at the shot, degrees (scene data).
    float initAngle = 0;
    float shootAngle = 0;
    /// Base yaw before and at the shot, degrees (scene data).
    float initRotateAngle = 0;
    float shootRotateAngle = 0;
    /// The character entered.
    bool use = false;
    /// The aim is under way.
    bool shoot = false;
    /// Seconds since the character entered (summed in doubles: 65 frames of 0.02 s add up to less
    /// than 1.3 in floats, which would fire a 1.3 s aim a frame late).
    double time = 0;

    /// World position of the muzzle (the launch point).
    engine::Vector3 StartPosition() const;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<Cannon>& t);

private:
    /// Sets the barrel's pitch and the base's yaw, from zero local angles.
    void Pose(float barrelAngle, float baseAngle);
    void Shoot();

    engine::Ref<CharacterController> character_;
};
