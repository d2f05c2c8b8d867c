#pragma once
// Item: a pickup of the stage (a coin, the key). It spins on the spot until a body part of the
// character touches its trigger; then it is taken once (however many parts touch it in the same
// step), stops spinning, flies off with its position and rotation tweens and switches itself off
// when the flight ends, and its pick-up particles show. Coin and Key add what the flow controller
// counts (GetCoin, GetKey), through the stage's calls.
//
//   {"type": "Coin", "rotateTime": 1, "targetRotate": [0, 360, 0],
//    "particleSystem": {"ref": "Sparkle"}, "uI_Tween_Position": {"ref": "Body"},
//    "uI_Tween_Rotation": {"ref": "Body"}}

#include "engine/math/Vector3.h"
#include "game/stage/StageObject.h"

namespace engine {
class ParticleSystem;
}
class UI_Tween_Position;
class UI_Tween_Rotation;

class Item : public StageObject {
    RAGSWING_COMPONENT(Item, StageObject)
public:
    /// Number of the item (scene data).
    int itemNo = 0;
    /// Seconds of one spin (scene data).
    float rotateTime = 1;
    /// The spin per `rotateTime`, local Euler angles in degrees (scene data).
    engine::Vector3 targetRotate{0, 360, 0};
    /// Pick-up particles (scene data; may be empty); their object is switched on at the pick-up.
    engine::Ref<engine::ParticleSystem> particleSystem;
    /// The pick-up flight (scene data; may be empty).
    engine::Ref<UI_Tween_Position> uI_Tween_Position;
    engine::Ref<UI_Tween_Rotation> uI_Tween_Rotation;
    /// The item was taken.
    bool use = false;
    /// Seconds into the current spin.
    float time = 0;

    int ItemNo() const { return itemNo; }
    /// Switches the item's object off when `isGet`, on otherwise.
    void SetItemState(bool isGet);

    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<Item>& t);

protected:
    /// What the pick-up adds for this kind of item; the base adds nothing.
    virtual void PickUp() {}
};
