#pragma once
// Obstacle: the base of the stage's hazards. Its colliders knock the flying ragdoll about through
// the physics; in addition the character's first contact produces the obstacle's own reaction
// (GenerateEffect): however many body parts touch at once, one reaction, and the next one only
// after the reacting body part has left and a body part touches again. An obstacle never ends a
// flight by itself.
//
// Obstacles are not copied per attempt, so moving ones keep moving through retries; the stage
// forgets their contact in progress at every attempt (Clear).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine
class CharacterController;

class Obstacle : public engine::Component {
    RAGSWING_COMPONENT(Obstacle, engine::Component)
public:
    /// A contact is in progress and has produced its reaction.
    bool use = false;
    /// The character's collider whose contact produced the reaction (at most one).
    std::vector<engine::Ref<engine::Collider>> colliderList;

    /// Forgets a contact in progress, so the next attempt's first touch reacts again.
    void Clear();
    /// The obstacle's reaction to the character's first contact at `point` (world). The base
    /// does nothing.
    virtual void GenerateEffect(engine::Vector3 point);

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

protected:
    /// The character whose body part made the reaction's contact (the one flying), or null.
    CharacterController* ContactCharacter() const;
};
