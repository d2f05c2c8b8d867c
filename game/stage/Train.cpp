/*
 * Pushes the touching character by a fixed velocity, whatever the contact point, and does nothing
 * when the contact yields no character.
 */
#include "game/stage/Train.h"

#include "engine/core/FieldCodec.h"
#include "game/character/CharacterController.h"

RAGSWING_REGISTER_COMPONENT(Train)

void Train::Reflect(engine::TypeBuilder<Train>& t) {
    t.Field("velocity", &Train::velocity);
}

void Train::GenerateEffect(engine::Vector3 /*point*/) {
    if (CharacterController* character = ContactCharacter()) character->AddForce(velocity);
}
