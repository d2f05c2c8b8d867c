/*
 * Drives a character's swing round its bar, waits for the moment to let go and hands the body over
 * to the guided flight. Awake gathers the components beside it and poses the arms; FixedUpdate
 * then renews the root's velocity while FullSpeed is on and Fly is off. FlyStart runs a coroutine
 * that compares the swing angle with the aim each frame and, at the release, removes the root's
 * physics. SetStandardVector must have given the bar's frame before that, because the angle is
 * measured in it.
 */
#include "game/character/CharacterController.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Scene.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/base/Function.h"
#include "game/character/BodyPart.h"
#include "game/character/EffectController.h"
#include "game/character/ObjectPath.h"
#include "game/character/TrajectoryHooks.h"
#include "game/data/save/UserDataManager.h"

using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(CharacterController)

void CharacterController::Reflect(engine::TypeBuilder<CharacterController>& t) {
    t.Field("mesh", &CharacterController::mesh)
        .Field("power", &CharacterController::power)
        .Field("forwardVetor", &CharacterController::forwardVetor)
        .Field("standardVector", &CharacterController::standardVector)
        .Field("originPosition", &CharacterController::originPosition)
        .Field("Fly", &CharacterController::Fly)
        .Field("FullSpeed", &CharacterController::FullSpeed)
        .Method("OtherHorizontalBar", &CharacterController::OtherHorizontalBar);
}

void CharacterController::Awake() {
    tracking = GetComponent<::Tracking>();
    rigidbody = GetComponent<engine::Rigidbody>();
    ragdollController = GetComponent<::RagdollController>();
    grabController = GetComponent<GrabController>();
    hinge_ = GetComponent<engine::HingeJoint>();
    if (!tracking || !ragdollController || !rigidbody) {
        engine::Log::Error(
            "CharacterController on '{}': the root lacks its {}; the character cannot swing or "
            "fly",
            ObjectPathOf(gameObject()),
            !tracking            ? "Tracking"
            : !ragdollController ? "RagdollController"
                                 : "Rigidbody");
        // Leaves rollbackPose null and the contact callback unset, so users of either must allow
        // for a character whose setup stopped here.
        return;
    }
    engine::Rigidbody* hip = ragdollController->GetRagdollRigidbody(BodyPart::Hip);
    // The rest pose is the template's: recorded before the arms take the hanging pose.
    rollbackPose = std::make_unique<::RollbackPose>(hip ? hip->transform() : nullptr);
    if (grabController) {
        grabController->Initialize();
        grabController->Grab();
    }
    tracking->Initialize(hip ? hip->transform() : nullptr);
    // From now on the first contact of any body part with the world ends the guided flight.
    ragdollController->Initialize();
    // The callback holds its own reference to the tracking component and tests it on each call, so
    // it does not depend on this controller.
    ragdollController->SetCallback([t = tracking] {
        if (t) t->MoveEnd();
    });
    EffectActive();
}

void CharacterController::EffectActive() {
    if (EffectController* effects = GetComponent<EffectController>())
        effects->EffectActive(UserDataManager::instance()->CurrentTraillEffectType());
}

void CharacterController::FixedUpdate() {
    // FullSpeed stays true after the release, so Fly has to be tested as well.
    if (Fly || !FullSpeed) return;
    Drive();
}

void CharacterController::Drive() {
    // The body is empty once the release has destroyed it; a late call then does nothing.
    if (engine::Rigidbody* body = rigidbody.get())
        body->SetVelocity(transform()->forward() * power);
}

void CharacterController::SetStandardVector(Vector3 forward, Vector3 down, Vector3 origin) {
    forwardVetor = forward;
    standardVector = down;
    originPosition = origin;
}

float CharacterController::GetAngle() const {
    // Down is the zero direction and the throw direction tells the rising side from the falling
    // one, so 90 and 270 degrees stay distinct.
    return Function::GetAngle(transform()->position(), originPosition, standardVector,
                              forwardVetor);
}

void CharacterController::FlyStart(std::function<void()> callback) {
    if (Fly) return;
    // The callback of a replaced request never runs; only the newest one can.
    if (waitShoot_) StopCoroutine(waitShoot_);
    waitShoot_ = StartCoroutine(WaitShoot(std::move(callback)));
}

engine::Coroutine CharacterController::WaitShoot(std::function<void()> callback) {
    TrajectoryHooks& aim = TrajectoryHooks::Current();
    // Giving up here leaves Fly false and does not run the callback, so a caller waiting for it
    // gets no answer but the log line.
    if (!aim.ShootAngle || !aim.LaunchPosition || !aim.PerfectSpeed || !tracking ||
        !ragdollController) {
        engine::Log::Error("CharacterController on '{}': no aim or no ragdoll to fly; no release",
                           ObjectPathOf(gameObject()));
        co_return;
    }
    // Checked once a frame. Past the launch angle, first wait for the next turn to come round.
    while (GetAngle() > aim.ShootAngle()) co_await engine::NextFrame{};
    while (GetAngle() < aim.ShootAngle()) co_await engine::NextFrame{};

    // With a launch angle of 60, a request at 40 skips the first loop and gets here at the first
    // frame at 60 or more; a request at 75 waits until the angle wraps to a small value, then
    // climbs to 60 again. The aim is read anew each frame, so changing it moves the release.
    Fly = true;
    if (grabController) grabController->Free();
    // The joint goes before the body it acts on, and both go at once, so the root no longer holds
    // the parts when they are set free on the next lines.
    if (engine::HingeJoint* hinge = hinge_.get()) engine::DestroyImmediate(hinge);
    if (engine::Rigidbody* body = rigidbody.get()) engine::DestroyImmediate(body);
    ragdollController->SetRagdollKinetic(false);
    // The flight starts from the aim's launch position, not from where the hip is, so a frame that
    // overshoots the launch angle does not bend the arc.
    tracking->MoveStart(aim.LaunchPosition(), aim.PerfectSpeed(), RELEASE_FLY_SPEED,
                        [ragdoll = ragdollController](Vector3 velocity) {
                            if (ragdoll) ragdoll->SetRagdollSpeed(velocity);
                        });
    if (callback) callback();
}

void CharacterController::OtherHorizontalBar() {
    // Sets the velocity now instead of leaving the first push to the next physics step.
    Drive();
    FullSpeed = true;
}

void CharacterController::ChangeParabola(Vector3 startPosition, Vector3 direction, float flySpeed) {
    if (tracking) tracking->MoveStart(startPosition, direction, flySpeed);
}

void CharacterController::AddForce(Vector3 velocity) {
    // A push of (0, 2, 1) gives a velocity of (0, 12, 6).
    if (ragdollController) ragdollController->SetRagdollSpeed(velocity * ADD_FORCE_RATIO);
}

Vector3 CharacterController::GetRagdollVelocity() const {
    // A missing ragdoll reads as zero, which a caller cannot tell from a body at rest.
    return ragdollController ? ragdollController->GetRagdollVelocity() : Vector3::zero;
}

void CharacterController::SetHingeAnchor(Vector3 vector) {
    if (engine::HingeJoint* hinge = hinge_.get()) hinge->SetAnchor(vector);
}
