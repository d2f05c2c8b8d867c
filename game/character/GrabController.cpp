/*
 * Puts the arms into one of two stored poses by writing local positions and angles straight to the
 * transforms of the ragdoll's parts. Grab and Free differ only in the entry at which Pose starts
 * reading; Pose finds each part by its BodyPart index and skips those it cannot find. The
 * ragdoll's body list must be filled before a pose can show.
 */
#include "game/character/GrabController.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/BodyPart.h"
#include "game/character/ObjectPath.h"
#include "game/character/RagdollController.h"

using engine::Transform;
using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(GrabController)

void GrabController::Reflect(engine::TypeBuilder<GrabController>& t) {
    t.Field("sholder", &GrabController::sholder)
        .Field("leftShoulderArams", &GrabController::leftShoulderArams)
        .Field("leftArams", &GrabController::leftArams)
        .Field("leftForeArams", &GrabController::leftForeArams)
        .Field("rightShoulderArams", &GrabController::rightShoulderArams)
        .Field("rightArams", &GrabController::rightArams)
        .Field("rightForeArams", &GrabController::rightForeArams)
        .Field("ragdollController", &GrabController::ragdollController)
        .Method("Grab", &GrabController::Grab)
        .Method("Free", &GrabController::Free);
}

void GrabController::Initialize() {
    ragdollController = GetComponent<RagdollController>();
}

void GrabController::Grab() {
    // Reads entry 2 as the position and entry 3 as the angles; Free does the same with 0 and 1.
    Pose(2);
}

void GrabController::Free() {
    Pose(0);
}

void GrabController::Pose(size_t positionEntry) {
    // Looks the ragdoll up on demand, so Grab and Free also work when Initialize has not been
    // called.
    if (!ragdollController) Initialize();
    const RagdollController* ragdoll = ragdollController.get();
    if (!ragdoll) {
        engine::Log::Error(
            "GrabController on '{}': no RagdollController on the object, no arm "
            "to pose",
            ObjectPathOf(gameObject()));
        return;
    }
    // The part's transform, quietly null when the ragdoll lacks it (a pose for fewer parts).
    auto part = [ragdoll](BodyPart p) -> Transform* {
        const auto index = static_cast<size_t>(p);
        if (index >= ragdoll->ragdollRigidbodys.size()) return nullptr;
        const engine::Rigidbody* body = ragdoll->ragdollRigidbodys[index].get();
        return body ? body->transform() : nullptr;
    };
    auto place = [&](Transform* t, const std::vector<Vector3>& pose, const char* field) {
        // Tested before the array, so a part the character lacks does not log a complaint about
        // its pose data.
        if (!t) return;
        // All four entries are required for either pose, so an array too short for hanging is
        // reported when flying too. The largest index read below is 2 + 1 = 3.
        if (pose.size() < 4) {
            engine::Log::Error("GrabController on '{}': {} holds {} entries, a pose needs 4",
                               ObjectPathOf(gameObject()), field, pose.size());
            return;
        }
        t->SetLocalPosition(pose[positionEntry]);
        t->SetLocalEulerAngles(pose[positionEntry + 1]);
    };
    Transform* leftArm = part(BodyPart::LeftArm);
    Transform* rightArm = part(BodyPart::RightArm);
    // The shoulders have no BodyPart of their own and are reached as the parents of the upper
    // arms. The values are local, so a shoulder moved here carries its arm along without upsetting
    // the arm's own pose.
    if (sholder) {
        place(leftArm ? leftArm->parent() : nullptr, leftShoulderArams, "leftShoulderArams");
        place(rightArm ? rightArm->parent() : nullptr, rightShoulderArams, "rightShoulderArams");
    }
    place(leftArm, leftArams, "leftArams");
    place(part(BodyPart::LeftForeArm), leftForeArams, "leftForeArams");
    place(rightArm, rightArams, "rightArams");
    place(part(BodyPart::RightForeArm), rightForeArams, "rightForeArams");
}
