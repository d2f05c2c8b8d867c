#pragma once
// Tracking: the guided flight. From the release until the first contact with the world it moves
// its target (the hip) along an exact ballistic path under the physics gravity, one step per
// physics step, and hands the path's velocity to its callback (the ragdoll's speed), so the body
// flies the aimed arc. After that the ragdoll is left to the physics engine.

#include <functional>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

class Tracking : public engine::Component {
    RAGSWING_COMPONENT(Tracking, engine::Component)
public:
    /// The body moved along the path: the character's Hip part.
    engine::Ref<engine::Transform> target;
    /// True while the guided flight runs; set it false to stop the flight.
    bool play = false;
    /// Time scale of the path: it advances flySpeed × the fixed time step per physics step.
    float flySpeed = 0;
    /// Position on the path, world units.
    engine::Vector3 currentPosition;
    /// Velocity on the path, world units per second.
    engine::Vector3 currentVelocity;
    /// Results of the last integration step (world units, world units per second).
    engine::Vector3 newPosition;
    engine::Vector3 newVelocity;
    /// Receives the path velocity after every step; may be empty.
    std::function<void(engine::Vector3)> velocityCallback;

    /// target = `hip`.
    void Initialize(engine::Transform* hip);
    /// Sets the velocity callback, then starts the flight as the overload below.
    void MoveStart(engine::Vector3 startPosition, engine::Vector3 velocity, float speed,
                   std::function<void(engine::Vector3)> callback);
    /// Starts the flight from `startPosition` (the target is placed there at once) with
    /// `velocity` (world units per second) and time scale `speed`; the callback stays as it was.
    /// A position, velocity or time scale that is not a finite number leaves the flight idle
    /// (logged) rather than carrying NaNs into the physics.
    void MoveStart(engine::Vector3 startPosition, engine::Vector3 velocity, float speed);
    /// Stops the flight.
    void MoveEnd();

    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<Tracking>& t);
};
