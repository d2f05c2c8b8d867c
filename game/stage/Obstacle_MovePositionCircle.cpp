/*
 * Reads the centre and two axes from the local transform once, at creation, then works out each
 * step from them and the ratio alone, so no error builds up over many rounds.
 */
#include "game/stage/Obstacle_MovePositionCircle.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

RAGSWING_REGISTER_COMPONENT(Obstacle_MovePositionCircle)

using engine::Vector3;

void Obstacle_MovePositionCircle::Reflect(engine::TypeBuilder<Obstacle_MovePositionCircle>& t) {
    t.Field("lookAt", &Obstacle_MovePositionCircle::lookAt)
        .Field("lookDirection", &Obstacle_MovePositionCircle::lookDirection)
        .Field("circleSize", &Obstacle_MovePositionCircle::circleSize);
}

void Obstacle_MovePositionCircle::Awake() {
    Obstacle_Move::Awake();
    engine::Transform* t = transform();
    upVector = t->localRotation() * Vector3::up;
    forwardVector = t->localRotation() * Vector3::forward;
    // The centre has to be read before the next statement moves the object out to the rim.
    centerPosition = t->localPosition();
    t->SetLocalPosition(centerPosition + forwardVector.normalized() * circleSize);
    if (lookAt)
        prevPosition = t->position();
    else
        t->SetLocalEulerAngles(lookDirection);
}

void Obstacle_MovePositionCircle::Process(float ratio) {
    // A ratio of 0.25 turns the starting direction by 90 degrees; 0 and 1 give the same point.
    const Vector3 round = engine::Quaternion::AngleAxis(ratio * 360, upVector) * forwardVector;
    Place(transform(), centerPosition + round.normalized() * circleSize, lookAt, prevPosition);
}
