#pragma once
// Obstacle: the base of the stage's hazards. An obstacle reacts once to the character's first
// contact (kept in `use` and `colliderList`); the stage forgets that contact at every attempt.
// Obstacles are not copied per attempt, so moving ones keep moving through retries.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}

class Obstacle : public engine::Component {
    RAGSWING_COMPONENT(Obstacle, engine::Component)
public:
    /// A contact is in progress and has produced its reaction.
    bool use = false;
    /// The character's collider whose contact produced the reaction (at most one).
    std::vector<engine::Ref<engine::Collider>> colliderList;

    /// Forgets a contact in progress, so the next attempt's first touch reacts again.
    void Clear();
};
