#include "game/stage/Trampoline.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleSystem.h"
#include "game/base/Delay.h"
#include "game/character/CharacterController.h"

RAGSWING_REGISTER_COMPONENT(Trampoline)

void Trampoline::Reflect(engine::TypeBuilder<Trampoline>& t) {
    t.Field("viewType", &Trampoline::viewType)
        .Field("direction", &Trampoline::direction)
        .Field("particleSystem", &Trampoline::particleSystem)
        .Field("startPoint", &Trampoline::startPoint)
        .Field("colliders", &Trampoline::colliders)
        .Field("use", &Trampoline::use);
}

engine::Vector3 Trampoline::StartPosition() const {
    return startPoint ? startPoint->position() : transform()->position();
}

void Trampoline::OnCollisionEnter(const engine::Collision& collision) {
    if (use || !IsPlayer(collision.collider)) return;
    // A character whose flight has ended (its result is decided) is not sent off again.
    CharacterController* character = CurrentCharacter(collision.gameObject);
    if (!character || !character->Fly) return;
    use = true;
    SetColliders(false);
    StartCoroutine(Bounce(character));
    // The rest is the trampoline's own wait: a retry or a new stage that destroys this copy
    // takes the wait with it.
    StartDelay(*this, REST_TIME, [this] {
        use = false;
        SetColliders(true);
    });
}

engine::Coroutine Trampoline::Bounce(engine::Ref<CharacterController> character) {
    co_await engine::WaitForFixedUpdate{};
    if (character) character->ChangeParabola(StartPosition(), direction, FLY_SPEED);
    if (particleSystem) particleSystem->Play();
    ChangeView(viewType);
}

void Trampoline::SetColliders(bool enabled) {
    for (const engine::Ref<engine::Collider>& collider : colliders)
        if (collider) collider->SetEnabled(enabled);
}
