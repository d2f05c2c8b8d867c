/*
 * Keeps two poses of one transform tree and blends from one to the other. The constructor fixes
 * the list of transforms and their rest pose, CurrentPoseSetting stores the starting pose, and
 * Rollback interpolates between them. Index i means the same transform in all the lists. Rollback
 * starts from the stored snapshot and not from the live pose, so each new return needs a fresh
 * CurrentPoseSetting first.
 */
#include "game/character/RollbackPose.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/character/ObjectPath.h"

using engine::Transform;
using engine::Vector3;

namespace {

/// `t` and every transform below it, depth first, parent before children.
void Collect(Transform* t, std::vector<engine::Ref<Transform>>& out) {
    out.emplace_back(t);
    for (Transform* child : t->children()) Collect(child, out);
}

}  // namespace

RollbackPose::RollbackPose(Transform* hip) {
    if (!hip) {
        engine::Log::Error("RollbackPose: no Hip part to record the rest pose from");
        return;
    }
    Collect(hip, transforms);
    originLocalPositions.reserve(transforms.size());
    originLocalEuler.reserve(transforms.size());
    // The references were collected just above and are used unchecked; later methods test each
    // one, as its transform may be gone by then.
    for (const engine::Ref<Transform>& t : transforms) {
        originLocalPositions.push_back(t->localPosition());
        originLocalEuler.push_back(t->localEulerAngles());
    }
}

void RollbackPose::CurrentPoseSetting() {
    // Filling every slot first gives a destroyed transform a zero entry, so the indices stay
    // aligned and the size matches what Rollback tests.
    currentLocalPositions.assign(transforms.size(), Vector3::zero);
    currentLocalEuler.assign(transforms.size(), Vector3::zero);
    for (size_t i = 0; i < transforms.size(); ++i) {
        if (const Transform* t = transforms[i].get()) {
            currentLocalPositions[i] = t->localPosition();
            currentLocalEuler[i] = t->localEulerAngles();
        }
    }
}

void RollbackPose::Rollback(float ratio) {
    // Equal sizes stand for "a snapshot exists". After a null hip both are 0, so the call passes
    // and the loop does nothing.
    if (currentLocalPositions.size() != transforms.size()) {
        const Transform* hip = transforms.empty() ? nullptr : transforms.front().get();
        engine::Log::Error(
            "RollbackPose of '{}': Rollback without a snapshot "
            "(CurrentPoseSetting comes first); the pose stays as it is",
            hip ? ObjectPathOf(hip->gameObject()) : std::string("?"));
        return;
    }
    for (size_t i = 0; i < transforms.size(); ++i) {
        Transform* t = transforms[i].get();
        if (!t) continue;
        // Component by component: 350 and 10 degrees meet at 180, not at 0.
        t->SetLocalEulerAngles(Vector3::Lerp(currentLocalEuler[i], originLocalEuler[i], ratio));
        t->SetLocalPosition(
            Vector3::Lerp(currentLocalPositions[i], originLocalPositions[i], ratio));
    }
}
