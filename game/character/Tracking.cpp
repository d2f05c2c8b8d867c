/*
 * Moves a target along a ballistic path, one integration step per physics step. MoveStart seeds
 * position and velocity, FixedUpdate advances them and places the target, and the play flag
 * decides whether a step runs at all. MoveEnd clears only that flag, so the last position and
 * velocity stay readable afterwards.
 */
#include "game/character/Tracking.h"

#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/character/ObjectPath.h"
#include "game/base/Function.h"

using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(Tracking)

void Tracking::Reflect(engine::TypeBuilder<Tracking>& t) {
    t.Field("target", &Tracking::target)
        .Field("play", &Tracking::play)
        .Field("flySpeed", &Tracking::flySpeed)
        .Field("currentPosition", &Tracking::currentPosition)
        .Field("currentVelocity", &Tracking::currentVelocity)
        .Field("newPosition", &Tracking::newPosition)
        .Field("newVelocity", &Tracking::newVelocity)
        .Method("MoveEnd", &Tracking::MoveEnd);
}

namespace {

bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void Tracking::Initialize(engine::Transform* hip) {
    target = hip;
}

void Tracking::MoveStart(Vector3 startPosition, Vector3 velocity, float speed,
                         std::function<void(Vector3)> callback) {
    // The callback outlives MoveEnd, so a later start through the overload without one reports to
    // the same receiver.
    velocityCallback = std::move(callback);
    MoveStart(startPosition, velocity, speed);
}

void Tracking::MoveStart(Vector3 startPosition, Vector3 velocity, float speed) {
    // Checked before any path field is written, so a refused start changes neither the path nor
    // play.
    if (!IsFinite(startPosition) || !IsFinite(velocity) || !std::isfinite(speed)) {
        engine::Log::Error(
            "Tracking on '{}': no guided flight from ({}, {}, {}) at ({}, {}, {}) "
            "with time scale {}: not finite numbers",
            ObjectPathOf(gameObject()), startPosition.x, startPosition.y, startPosition.z,
            velocity.x, velocity.y, velocity.z, speed);
        return;
    }
    play = true;
    flySpeed = speed;
    currentPosition = startPosition;
    if (target) target->SetPosition(startPosition);
    currentVelocity = velocity;
}

void Tracking::MoveEnd() {
    play = false;
}

void Tracking::FixedUpdate() {
    if (!play) return;
    // The flight carries its target; once the target is gone there is nothing left to guide.
    if (!target) {
        play = false;
        return;
    }
    // flySpeed scales time, not velocity: with a fixed step of 0.02 s and flySpeed 2, each physics
    // step advances the path by 0.04 s.
    const float dt = engine::Time::fixedDeltaTime() * flySpeed;
    Function::Heuns(dt, currentPosition, currentVelocity, engine::Physics::gravity(), newPosition,
                    newVelocity);
    // The step reads the current pair and writes the new one; copying back makes its results the
    // next step's input.
    currentPosition = newPosition;
    currentVelocity = newVelocity;
    target->SetPosition(currentPosition);
    // Runs last, when the target already stands at the new position.
    if (velocityCallback) velocityCallback(currentVelocity);
}
