/*
 * Applies operations across the character's list of body parts: kinematic state, velocities, joint
 * anchors and contact watches. The list's order is what ties an entry to a BodyPart, and empty
 * entries are passed over. SetCallback works on the watch list that Initialize fills, so
 * Initialize comes first. The flight methods touch only the hip and the left arm.
 */
#include "game/character/RagdollController.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/ObjectPath.h"
#include "game/character/RagdollCollision.h"

using engine::Rigidbody;
using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(RagdollController)

void RagdollController::Reflect(engine::TypeBuilder<RagdollController>& t) {
    t.Field("ragdollRigidbodys", &RagdollController::ragdollRigidbodys)
        .Field("ragdollCollisions", &RagdollController::ragdollCollisions)
        .Method("Initialize", &RagdollController::Initialize)
        .Method("SetRagdollKinetic", &RagdollController::SetRagdollKinetic)
        .Method("SetRagdollAnchor", &RagdollController::SetRagdollAnchor)
        .Method("SetRagdollConnectedAnchorRatio",
                &RagdollController::SetRagdollConnectedAnchorRatio)
        .Method("InitRagdollSpeed", &RagdollController::InitRagdollSpeed);
}

namespace {

/// The part's body, or null when the ragdoll has fewer parts or that entry is empty.
Rigidbody* PartAt(const std::vector<engine::Ref<Rigidbody>>& parts, BodyPart part) {
    // A negative value would become a huge size_t here, so the single comparison below covers both
    // ends of the range.
    const auto index = static_cast<size_t>(part);
    return index < parts.size() ? parts[index].get() : nullptr;
}

}  // namespace

void RagdollController::Start() {
    SetRagdollKinetic(true);
}

void RagdollController::Initialize() {
    // Built anew, so that a second call still leaves one watch per part, in part order.
    ragdollCollisions.clear();
    ragdollCollisions.reserve(ragdollRigidbodys.size());
    for (size_t i = 0; i < ragdollRigidbodys.size(); ++i) {
        Rigidbody* body = ragdollRigidbodys[i].get();
        if (!body) {
            engine::Log::Error(
                "RagdollController on '{}': ragdollRigidbodys[{}] is empty; that part gets no "
                "contact watch",
                ObjectPathOf(gameObject()), i);
            // The empty slot keeps index i on the same part in both lists; leaving it out would
            // shift every later watch down by one.
            ragdollCollisions.emplace_back(nullptr);
            continue;
        }
        RagdollCollision* watch = body->GetComponent<RagdollCollision>();
        // Adding a watch only when none is found keeps a repeated Initialize from putting a second
        // one on the object, where one contact would then run the action twice.
        if (!watch) watch = body->gameObject()->AddComponent<RagdollCollision>();
        ragdollCollisions.emplace_back(watch);
    }
}

void RagdollController::SetCallback(std::function<void()> callback) {
    const bool active = static_cast<bool>(callback);
    for (const engine::Ref<RagdollCollision>& watch : ragdollCollisions) {
        if (!watch) continue;
        // Set directly because the watch's own Initialize can enable it but not disable it, and an
        // empty callback has to switch the watches off here. Each watch gets its own copy of the
        // callback.
        watch->contactAction = callback;
        watch->SetEnabled(active);
    }
}

Rigidbody* RagdollController::GetRagdollRigidbody(BodyPart bodyPart) const {
    // A miss is logged here, while SetRagdollSpeed and GetRagdollVelocity call PartAt themselves
    // and pass over a missing part silently.
    Rigidbody* body = PartAt(ragdollRigidbodys, bodyPart);
    if (!body) {
        // A value that is not in the enum has no name, so the log shows "?" beside its number.
        const std::string* name =
            engine::EnumTraits<BodyPart>::Info().NameOf(static_cast<int64_t>(bodyPart));
        engine::Log::Error(
            "RagdollController on '{}': no rigid body for the part {} ({}); ragdollRigidbodys "
            "has {} entries",
            ObjectPathOf(gameObject()), name ? *name : std::string("?"), static_cast<int>(bodyPart),
            ragdollRigidbodys.size());
    }
    return body;
}

void RagdollController::SetRagdollKinetic(bool enable) {
    for (const engine::Ref<Rigidbody>& body : ragdollRigidbodys)
        if (body) body->SetIsKinematic(enable);
}

void RagdollController::SetRagdollSpeed(Vector3 velocity) {
    // Runs every physics step of a guided flight: no lookups by name, nothing logged.
    if (Rigidbody* hip = PartAt(ragdollRigidbodys, BodyPart::Hip)) hip->SetVelocity(velocity);
    // The hip's velocity is replaced but the arm's push adds up: two calls within one physics step
    // would give the arm 40 instead of 20. Call this once per step.
    if (Rigidbody* arm = PartAt(ragdollRigidbodys, BodyPart::LeftArm))
        arm->AddForce(arm->transform()->forward() * LEFT_ARM_PUSH, engine::ForceMode::Acceleration);
}

Vector3 RagdollController::GetRagdollVelocity() const {
    const Rigidbody* hip = PartAt(ragdollRigidbodys, BodyPart::Hip);
    return hip ? hip->velocity() : Vector3::zero;
}

void RagdollController::SetRagdollAnchor(bool /*enable*/) {
    for (const engine::Ref<Rigidbody>& body : ragdollRigidbodys)
        if (body)
            if (engine::Joint* joint = body->GetComponent<engine::Joint>())
                joint->SetAutoConfigureConnectedAnchor(false);
}

// Scales the present anchor, so calls compound: a coordinate of 0.4 with ratio 0.5 becomes 0.2,
// and 0.1 on a second call. Going back takes the reciprocal ratio, which does not exist after a
// ratio of 0.
void RagdollController::SetRagdollConnectedAnchorRatio(float ratio) {
    for (const engine::Ref<Rigidbody>& body : ragdollRigidbodys)
        if (body)
            if (engine::Joint* joint = body->GetComponent<engine::Joint>())
                joint->SetConnectedAnchor(joint->connectedAnchor() * ratio);
}

void RagdollController::InitRagdollSpeed() {
    for (const engine::Ref<Rigidbody>& body : ragdollRigidbodys)
        if (body) body->SetVelocity(Vector3::zero);
}
