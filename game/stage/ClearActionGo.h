#pragma once
// ClearActionGo: after the clear, and a wait of `delayTime` seconds, its object drives off along
// `direction`, speeding up by `accelSpeed` per second up to `maxSpeed`, for good (with the
// character when rideCharacter). It never reports completion: it belongs last in a sequence.
//
// The speed is a distance per frame, as the design of the stages' shows assumes; a step never
// goes further than the length of `direction`.
//
//   {"type": "ClearActionGo", "rideCharacter": true, "accelSpeed": 0.2, "maxSpeed": 0.4,
//    "direction": [1, 0, 0], "particleSystem": {"ref": "Exhaust"}}

#include "engine/math/Vector3.h"
#include "game/stage/ClearAction.h"

namespace engine {
class ParticleSystem;
}

class ClearActionGo : public ClearAction {
    RAGSWING_COMPONENT(ClearActionGo, ClearAction)
public:
    /// Speed gained per second, world units per frame per second (scene data).
    float accelSpeed = 0.1f;
    /// Top speed, world units per frame (scene data).
    float maxSpeed = 0.3f;
    /// Seconds between the clear and the start (scene data).
    float delayTime = 3;
    /// Where it drives, world (scene data); a step goes at most this far.
    engine::Vector3 direction{1, 0, 0};
    /// Played when the action starts (scene data; may be empty).
    engine::Ref<engine::ParticleSystem> particleSystem;
    /// World units per frame.
    float currentSpeed = 0;
    bool actionStart = false;

    void StageClearAction(CharacterController* characterController) override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<ClearActionGo>& t);
};
