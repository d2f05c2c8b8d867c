/*
 * Drives a periodic motion whose path the subclasses supply. FixedUpdate first uses up `delay`,
 * then advances curTime and passes the curve's value to Process, which can use Place to move and
 * turn a transform. Awake, PlayStep and StopStep gate this through the component's enabled state,
 * so a stopped motion resumes with the curTime and delay it had.
 */
#include "game/stage/Obstacle_Move.h"

#include "engine/anim/CurveCodec.h"
#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/character/ObjectPath.h"

RAGSWING_REGISTER_COMPONENT(Obstacle_Move)

namespace {

/// A world step shorter than this has no direction to face, world units.
constexpr float kShortestLookStep = 1e-5f;

}  // namespace

void Obstacle_Move::Reflect(engine::TypeBuilder<Obstacle_Move>& t) {
    t.Field("playAwake", &Obstacle_Move::playAwake)
        .Field("delay", &Obstacle_Move::delay)
        .Field("animationTime", &Obstacle_Move::animationTime)
        .Field("animationCurve", &Obstacle_Move::animationCurve)
        .Method("PlayStep", &Obstacle_Move::PlayStep)
        .Method("StopStep", &Obstacle_Move::StopStep);
}

void Obstacle_Move::Awake() {
    if (!(animationTime > 0))
        engine::Log::Error("{} on '{}': animationTime is {}, it must be above 0; it stands still",
                           GetType().name, ObjectPathOf(gameObject()), animationTime);
    if (!playAwake) SetEnabled(false);
}

void Obstacle_Move::PlayStep() {
    SetEnabled(true);
}

void Obstacle_Move::StopStep() {
    SetEnabled(false);
}

void Obstacle_Move::FixedUpdate() {
    const float step = engine::Time::fixedDeltaTime();
    if (delay > 0) {
        delay -= step;
        return;
    }
    // This also protects the loop below, which would not end for a period of zero.
    if (!(animationTime > 0)) return;
    curTime += step;
    const float t = curTime / animationTime;
    Process(animationCurve.Evaluate(t));
    // The next period starts (the curve was evaluated once just past its end).
    while (curTime > animationTime) curTime -= animationTime;
}

void Obstacle_Move::Place(engine::Transform* t, engine::Vector3 localPosition, bool look,
                          engine::Vector3& prevWorld) {
    t->SetLocalPosition(localPosition);
    const engine::Vector3 world = t->position();
    const engine::Vector3 stepMade = world - prevWorld;
    // The target lies one more step ahead: moving from x = 2.9 to 3.0 looks at x = 3.1.
    if (look && stepMade.magnitude() > kShortestLookStep) t->LookAt(world + stepMade);
    prevWorld = world;
}
