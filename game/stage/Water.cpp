/*
 * Plays a splash at the surface where a player body part enters, then ignores further entries
 * until a short rest is over. Awake has to read the surface height before the first splash moves
 * the particle system.
 */
#include "game/stage/Water.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/base/Delay.h"
#include "game/character/ObjectPath.h"
#include "game/stage/PlayerContact.h"

RAGSWING_REGISTER_COMPONENT(Water)

void Water::Reflect(engine::TypeBuilder<Water>& t) {
    t.Field("particleSystem", &Water::particleSystem);
}

void Water::Awake() {
    if (particleSystem)
        posY = particleSystem->transform()->position().y;
    else
        engine::Log::Error("Water on '{}': particleSystem is empty; it never splashes",
                           ObjectPathOf(gameObject()));
}

void Water::OnDisable() {
    // Without this reset, a rest cut short by switching the water off would leave it refusing
    // splashes afterwards.
    use = false;
}

void Water::OnTriggerEnter(engine::Collider* other) {
    if (use || !particleSystem || !IsPlayerCollider(other)) return;
    const engine::Vector3 at = other->transform()->position();
    // Only x and z follow the body part: with posY 2, a part at (5, 1.4, 3) puts the splash at (5,
    // 2, 3).
    particleSystem->transform()->SetPosition({at.x, posY, at.z});
    particleSystem->Play();
    use = true;
    // The water's own wait: it ends with the water, so a stage that is gone runs nothing.
    StartDelay(*this, SPLASH_REST, [this] { use = false; });
}
