/*
 * Spins a pickup in Update until the first player contact reaches OnTriggerEnter, which sets
 * `use`, stops the spin, starts the optional tweens and particles, and ends in PickUp, the hook
 * where a subclass reports the item.
 */
#include "game/stage/Item.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/ui/UI_Tween_Position.h"
#include "game/ui/UI_Tween_Rotation.h"

RAGSWING_REGISTER_COMPONENT(Item)

using engine::Vector3;

void Item::Reflect(engine::TypeBuilder<Item>& t) {
    t.Field("itemNo", &Item::itemNo)
        .Field("rotateTime", &Item::rotateTime)
        .Field("targetRotate", &Item::targetRotate)
        .Field("particleSystem", &Item::particleSystem)
        .Field("uI_Tween_Position", &Item::uI_Tween_Position)
        .Field("uI_Tween_Rotation", &Item::uI_Tween_Rotation)
        .Field("use", &Item::use)
        .Field("time", &Item::time);
}

void Item::SetItemState(bool isGet) {
    gameObject()->SetActive(!isGet);
}

void Item::Update() {
    if (rotateTime <= 0) return;  // no spin rather than a division by zero
    // With targetRotate (0, 360, 0), rotateTime 1 and time 0.25, the factor is 0.25 and the item
    // stands at 90 degrees.
    transform()->SetLocalEulerAngles(Vector3::Lerp(Vector3::zero, targetRotate, time / rotateTime));
    time += engine::Time::deltaTime();
    if (time >= rotateTime) time -= rotateTime;
}

void Item::OnTriggerEnter(engine::Collider* other) {
    if (use || !IsPlayer(other)) return;
    use = true;
    SetEnabled(false);
    if (UI_Tween_Position* flight = uI_Tween_Position.get()) {
        // The callback runs later, when the item may be gone, so it holds a Ref and tests it
        // instead of capturing `this`.
        engine::Ref<engine::GameObject> self(gameObject());
        flight->Callback = [self] {
            if (self) self->SetActive(false);
        };
        flight->Play();
    } else {
        // Without a flight the item goes at once.
        SetItemState(true);
    }
    if (UI_Tween_Rotation* spin = uI_Tween_Rotation.get()) spin->Play();
    if (particleSystem) particleSystem->gameObject()->SetActive(true);
    PickUp();
}
