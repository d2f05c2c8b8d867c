/*
 * Turns a body part's entry into a GameOver request on a Stage found up the hierarchy.
 */
#include "game/stage/OutRegion.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "game/character/ObjectPath.h"
#include "game/stage/PlayerContact.h"
#include "game/stage/Stage.h"

RAGSWING_REGISTER_COMPONENT(OutRegion)

void OutRegion::OnTriggerEnter(engine::Collider* other) {
    if (!IsPlayerCollider(other)) return;
    // The stage ignores the request unless the character is flying.
    if (Stage* stage = gameObject()->GetComponentInParent<Stage>()) {
        stage->GameOver(FlightEnd::OutOfBounds);
    } else if (!warnedNoStage_) {
        // Several body parts may enter one after another; the flag keeps the error to one log
        // entry per region.
        warnedNoStage_ = true;
        engine::Log::Error("OutRegion on '{}': no Stage above it; it ends no flight",
                           ObjectPathOf(gameObject()));
    }
}
