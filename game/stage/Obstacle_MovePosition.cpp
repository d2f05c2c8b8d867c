/*
 * Moves the object between two local positions from the scene data, placing it at the point for
 * the curve's ratio on each call of Process.
 */
#include "game/stage/Obstacle_MovePosition.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"

RAGSWING_REGISTER_COMPONENT(Obstacle_MovePosition)

void Obstacle_MovePosition::Reflect(engine::TypeBuilder<Obstacle_MovePosition>& t) {
    t.Field("lookat", &Obstacle_MovePosition::lookat)
        .Field("startPosition", &Obstacle_MovePosition::startPosition)
        .Field("endPosition", &Obstacle_MovePosition::endPosition);
}

void Obstacle_MovePosition::Awake() {
    Obstacle_Move::Awake();
    const engine::Transform* parent = transform()->parent();
    // Place needs a world position, so the local start goes through the parent; without a parent
    // the two are the same.
    prevPosition = parent ? parent->TransformPoint(startPosition) : startPosition;
}

void Obstacle_MovePosition::Process(float ratio) {
    Place(transform(), engine::Vector3::Lerp(startPosition, endPosition, ratio), lookat,
          prevPosition);
}
