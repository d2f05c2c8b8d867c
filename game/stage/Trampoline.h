#pragma once
// Trampoline: a bouncing surface that relaunches the flying character on a new guided flight from
// its launch point along `direction`, then rests for REST_TIME seconds with its surfaces off, so
// the same bounce never repeats at once.
//
//   {"type": "Trampoline", "viewType": "Middle", "direction": [6, 12, 0],
//    "particleSystem": {"ref": "Bounce"}, "startPoint": {"ref": "StartPoint"},
//    "colliders": [{"ref": "Bed"}]}

#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/math/Vector3.h"
#include "game/character/CharacterController.h"
#include "game/flight/ViewType.h"
#include "game/stage/StageObject.h"

namespace engine {
class Collider;
class ParticleSystem;
class Transform;
}  // namespace engine

class Trampoline : public StageObject {
    RAGSWING_COMPONENT(Trampoline, StageObject)
public:
    /// Seconds a trampoline rests after a bounce.
    static constexpr float REST_TIME = 2.0f;
    /// Time scale of the guided flight after a bounce.
    static constexpr float FLY_SPEED = 1.25f;

    /// Camera view after the bounce (scene data).
    ViewType viewType = ViewType::HalfForward;
    /// Launch velocity, world units per second (scene data).
    engine::Vector3 direction;
    /// Bounce particles (scene data; may be empty).
    engine::Ref<engine::ParticleSystem> particleSystem;
    /// The launch point (scene data).
    engine::Ref<engine::Transform> startPoint;
    /// The bouncing surfaces (scene data), switched off while the trampoline rests.
    std::vector<engine::Ref<engine::Collider>> colliders;
    /// True during the rest after a bounce.
    bool use = false;

    engine::Vector3 Direction() const { return direction; }
    /// World position of the launch point (the trampoline's own when it has none).
    engine::Vector3 StartPosition() const;

    void OnCollisionEnter(const engine::Collision& collision) override;
    static void Reflect(engine::TypeBuilder<Trampoline>& t);

private:
    /// The bounce itself, once the contacts of the touching step have all been told: the body
    /// part's own contact watch ends the old guided flight in that step, and must not end the new.
    engine::Coroutine Bounce(engine::Ref<CharacterController> character);
    void SetColliders(bool enabled);
};
