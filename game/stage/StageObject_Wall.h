#pragma once
// StageObject_Wall: a wall of loose blocks that stands still until the character enters it and
// then collapses under physics. Its trigger volume (on the wall's own object) wraps the blocks;
// the blocks are rigid bodies below it, held in place (kinematic) until then. A stage object: the
// stage plays a fresh standing copy at every attempt.

#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "game/stage/StageObject.h"

class StageObject_Wall : public StageObject {
    RAGSWING_COMPONENT(StageObject_Wall, StageObject)
public:
    /// Every rigid body on the wall's object and below it, found at creation.
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
};
