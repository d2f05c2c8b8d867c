/*
 * Applies one offset to the active direct children of the object. Awake collects them with their
 * end points into lists that share an index, and Process places them for the same ratio, each with
 * its own last world position.
 */
#include "game/stage/Obstacle_MoveDirectionGroup.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

RAGSWING_REGISTER_COMPONENT(Obstacle_MoveDirectionGroup)

void Obstacle_MoveDirectionGroup::Reflect(engine::TypeBuilder<Obstacle_MoveDirectionGroup>& t) {
    t.Field("lookat", &Obstacle_MoveDirectionGroup::lookat)
        .Field("direction", &Obstacle_MoveDirectionGroup::direction);
}

void Obstacle_MoveDirectionGroup::Awake() {
    Obstacle_Move::Awake();
    childs.clear();
    startPosition.clear();
    endPosition.clear();
    prevPosition.clear();
    for (engine::Transform* child : transform()->children()) {
        // A child that is inactive now stays out of the group, even if it is switched on later.
        if (!child->gameObject()->activeSelf()) continue;
        childs.emplace_back(child);
        startPosition.push_back(child->localPosition());
        endPosition.push_back(child->localPosition() + direction);
        prevPosition.push_back(child->position());
    }
}

void Obstacle_MoveDirectionGroup::Process(float ratio) {
    // A destroyed child is skipped but keeps its entries, so the other indices stay valid.
    for (size_t i = 0; i < childs.size(); ++i)
        if (engine::Transform* child = childs[i].get())
            Place(child, engine::Vector3::Lerp(startPosition[i], endPosition[i], ratio), lookat,
                  prevPosition[i]);
}
