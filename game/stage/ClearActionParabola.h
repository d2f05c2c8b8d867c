#pragma once
// ClearActionParabola: a projectile hidden until the clear, then shot along its forward axis at
// `force` world units per second on a ballistic arc under the current gravity, one step per
// physics step, until its first contact, where it stays. It never reports completion.
//
// It needs a collider and a kinematic rigid body to meet the world; a trigger collider stops at
// any solid collider it enters.

#include "engine/math/Vector3.h"
#include "game/stage/ClearAction.h"

class ClearActionParabola : public ClearAction {
    RAGSWING_COMPONENT(ClearActionParabola, ClearAction)
public:
    /// Launch speed, world units per second (scene data).
    float force = 10;
    /// Length of the editor's preview of the arc, steps of 0.1 s (scene data; unused in play).
    int renderPointCount = 30;
    /// The arc's state: position (world) and velocity (world units per second), now and next.
    engine::Vector3 curPosition;
    engine::Vector3 curVelocity;
    engine::Vector3 nextPosition;
    engine::Vector3 nextVelocity;
    /// Flying.
    bool play = false;

    void StageClearAction(CharacterController* characterController) override;
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<ClearActionParabola>& t);
};
