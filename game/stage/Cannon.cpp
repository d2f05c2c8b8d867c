/*
 * Catches a flying character in a trigger, holds it at the muzzle while base and barrel turn, then
 * launches it again along the barrel. OnTriggerEnter stores the character and raises shoot; while
 * that flag is up, FixedUpdate pins the hip and Update moves the aim on until its time has run out
 * and it calls Shoot. The stage's flight is held from the entry to the end of Shoot, so HoldFlight
 * and ReleaseFlight must stay paired.
 */
#include "game/stage/Cannon.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/CharacterController.h"
#include "game/character/ObjectPath.h"
#include "game/character/RagdollController.h"
#include "game/character/Tracking.h"
#include "game/stage/Stage.h"

RAGSWING_REGISTER_COMPONENT(Cannon)

using engine::Mathf;
using engine::Vector3;

void Cannon::Reflect(engine::TypeBuilder<Cannon>& t) {
    t.Field("viewType", &Cannon::viewType)
        .Field("particle", &Cannon::particle)
        .Field("power", &Cannon::power)
        .Field("cannon", &Cannon::cannon)
        .Field("rotate", &Cannon::rotate)
        .Field("shootTime", &Cannon::shootTime)
        .Field("initWaitTime", &Cannon::initWaitTime)
        .Field("endWaitTime", &Cannon::endWaitTime)
        .Field("initAngle", &Cannon::initAngle)
        .Field("shootAngle", &Cannon::shootAngle)
        .Field("initRotateAngle", &Cannon::initRotateAngle)
        .Field("shootRotateAngle", &Cannon::shootRotateAngle)
        .Field("use", &Cannon::use)
        .Field("shoot", &Cannon::shoot)
        .Field("time", &Cannon::time);
}

Vector3 Cannon::StartPosition() const {
    // The particles come before the barrel, and the barrel before the cannon's own object, so the
    // hold and the launch have a point even when parts are empty.
    if (particle) return particle->transform()->position();
    return cannon ? cannon->position() : transform()->position();
}

void Cannon::Start() {
    // Without its parts it still catches and shoots, from its own place along its own forward
    // axis; a designer learns which part is missing.
    for (const auto& [name, missing] : {std::pair{"cannon", !cannon}, std::pair{"rotate", !rotate},
                                        std::pair{"particle", !particle}})
        if (missing)
            engine::Log::Warning("Cannon on '{}': Cannon.{} is empty", ObjectPathOf(gameObject()), name);
    Pose(initAngle, initRotateAngle);
}

void Cannon::Pose(float barrelAngle, float baseAngle) {
    if (cannon) {
        // Starting from zero makes the angles absolute, so posing every frame does not add turn
        // upon turn. Each part is posed on its own, so one may be missing.
        cannon->SetLocalEulerAngles(Vector3::zero);
        cannon->Rotate(Vector3::right, barrelAngle, engine::Space::Self);
    }
    if (rotate) {
        rotate->SetLocalEulerAngles(Vector3::zero);
        rotate->Rotate(Vector3::up, baseAngle, engine::Space::Self);
    }
}

void Cannon::OnTriggerEnter(engine::Collider* other) {
    if (use || !IsPlayer(other)) return;
    // A character whose flight has ended (it rolled in after the result) is left where it is.
    CharacterController* character = CurrentCharacter(other->gameObject());
    // This return comes before use is set, so a refused entry does not spend the cannon.
    if (!character || !character->Fly) return;
    use = true;
    shoot = true;
    character_ = character;
    if (Tracking* tracking = character->Tracking()) tracking->MoveEnd();
    if (Stage* stage = OwnerStage()) stage->HoldFlight(this);
}

void Cannon::FixedUpdate() {
    if (!shoot) return;
    CharacterController* character = character_.get();
    RagdollController* ragdoll = character ? character->RagdollController() : nullptr;
    if (engine::Rigidbody* hip = ragdoll ? ragdoll->GetRagdollRigidbody(BodyPart::Hip) : nullptr) {
        // The muzzle moves with the aim, so its position is read anew each physics step. Zeroing
        // the velocity keeps the hip from gathering speed while it is held.
        hip->transform()->SetPosition(StartPosition());
        hip->SetVelocity(Vector3::zero);
    }
}

void Cannon::Update() {
    if (!shoot) return;
    time += engine::Time::deltaTime();
    const float t = static_cast<float>(time);
    // A shot time of 0 turns at once rather than dividing by it.
    const float span = shootTime > 0 ? shootTime : 1e-6f;
    // With shootTime 1, initWaitTime 0.2 and endWaitTime 0.3, the base is done at 0.8 s, the
    // barrel turns from 0.2 to 1.2 s and the shot falls due at 1.5 s.
    Pose(Mathf::Lerp(initAngle, shootAngle, (t - initWaitTime) / span),
         Mathf::Lerp(initRotateAngle, shootRotateAngle, (t + initWaitTime) / span));
    if (time >= shootTime + initWaitTime + endWaitTime) Shoot();
}

void Cannon::Shoot() {
    // Lowering the flag ends the pinning of the hip, which would otherwise hold back the new
    // flight; use stays set, so a later entry is refused.
    shoot = false;
    // The end pose must be set before the launch, because the direction is read from the barrel's
    // forward axis further down.
    Pose(shootAngle, shootRotateAngle);
    SetEnabled(false);
    if (particle) particle->Play();
    // The character leaves through the barrel: its colliders go (the cannon's trigger stays).
    if (cannon)
        for (engine::Collider* collider : cannon->gameObject()->GetComponentsInChildren<engine::Collider>())
            if (!collider->isTrigger()) collider->SetEnabled(false);
    // With a stage its current character is launched, otherwise the one that entered. If there is
    // none, the view change and the release below still happen.
    CharacterController* character = OwnerStage() ? CurrentCharacter() : character_.get();
    if (Tracking* tracking = character ? character->Tracking() : nullptr) {
        const Vector3 forward = cannon ? cannon->forward() : transform()->forward();
        tracking->MoveStart(StartPosition(), forward * power, FLY_SPEED);
    }
    ChangeView(viewType);
    if (Stage* stage = OwnerStage()) stage->ReleaseFlight(this);
}
