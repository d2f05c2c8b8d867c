#pragma once
// The reactions several obstacles share, through the pooled effects: yellow blood where a spike
// was hit, and fire on the character's body after a fireball.

#include "engine/math/Vector3.h"

class CharacterController;

/// A splash of yellow blood at `point` (world).
void SpawnBlood(engine::Vector3 point);

/// Flames on `character`: the fire effect attached to its root and every particle system of it
/// emitting from the character's skinned mesh, so the flames come out of its body. A character
/// without a skinned mesh (primitive body parts) gets the flames on its hip instead: its root
/// stays where the swing let go, the hip flies.
void SetOnFire(CharacterController* character);
