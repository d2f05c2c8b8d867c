/*
 * Steps a shot along its arc at the fixed physics rate. StageClearAction sets the starting state
 * and shows the object, FixedUpdate advances it while play is set, and a contact clears play.
 */
#include "game/stage/ClearActionParabola.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/base/Function.h"

RAGSWING_REGISTER_COMPONENT(ClearActionParabola)

void ClearActionParabola::Reflect(engine::TypeBuilder<ClearActionParabola>& t) {
    t.Field("force", &ClearActionParabola::force)
        .Field("renderPointCount", &ClearActionParabola::renderPointCount);
}

void ClearActionParabola::Awake() {
    gameObject()->SetActive(false);
}

void ClearActionParabola::StageClearAction(CharacterController* characterController) {
    ClearAction::StageClearAction(characterController);
    play = true;
    // The arc starts from the object's position and forward axis at this moment, so moving or
    // turning it before the clear changes the shot.
    curPosition = transform()->position();
    curVelocity = transform()->forward() * force;
    gameObject()->SetActive(true);
}

void ClearActionParabola::FixedUpdate() {
    if (!play) return;
    Function::Heuns(engine::Time::fixedDeltaTime(), curPosition, curVelocity, nextPosition,
                    nextVelocity);
    transform()->SetPosition(nextPosition);
    // The result becomes the input of the next step; without this the object would stay at the
    // first step's end.
    curPosition = nextPosition;
    curVelocity = nextVelocity;
}

void ClearActionParabola::OnCollisionEnter(const engine::Collision& /*collision*/) {
    // Only the stepping ends; the object stays visible at the last position it was given.
    play = false;
}

void ClearActionParabola::OnTriggerEnter(engine::Collider* other) {
    // Other triggers (coins, goals, the out-of-bounds region) are not things it can hit.
    if (other && !other->isTrigger()) play = false;
}
