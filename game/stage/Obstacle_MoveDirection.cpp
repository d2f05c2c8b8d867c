/*
 * Moves the object between its creation position and that position plus `direction`. Awake fixes
 * both ends once in local space, and Process hands Place the point for the curve's ratio.
 */
#include "game/stage/Obstacle_MoveDirection.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"

RAGSWING_REGISTER_COMPONENT(Obstacle_MoveDirection)

void Obstacle_MoveDirection::Reflect(engine::TypeBuilder<Obstacle_MoveDirection>& t) {
    t.Field("lookat", &Obstacle_MoveDirection::lookat)
        .Field("direction", &Obstacle_MoveDirection::direction);
}

void Obstacle_MoveDirection::Awake() {
    Obstacle_Move::Awake();
    startPosition = transform()->localPosition();
    endPosition = startPosition + direction;
    // Kept in world space, unlike the two ends, because Place compares world positions.
    prevPosition = transform()->position();
}

void Obstacle_MoveDirection::Process(float ratio) {
    Place(transform(), engine::Vector3::Lerp(startPosition, endPosition, ratio), lookat,
          prevPosition);
}
