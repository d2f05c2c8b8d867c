#pragma once
// RollbackPose: the rest pose of the whole body (the Hip part and everything below it, as the
// template has it) and a blended return to it from a snapshot, for goal effects that straighten
// the tumbled character.
//
// The character builds it at its creation, before the arms take the hanging pose, from its
// ragdoll's Hip part: RollbackPose(ragdollController->GetRagdollRigidbody(BodyPart::Hip)
// ->transform()).

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

class RollbackPose {
public:
    /// The Hip part's transform and every transform below it, parent before children.
    std::vector<engine::Ref<engine::Transform>> transforms;
    /// The rest pose recorded at construction: local positions (world units) and local Euler
    /// angles (degrees), one per transform.
    std::vector<engine::Vector3> originLocalPositions;
    std::vector<engine::Vector3> originLocalEuler;
    /// The pose recorded by the last CurrentPoseSetting; empty until then.
    std::vector<engine::Vector3> currentLocalPositions;
    std::vector<engine::Vector3> currentLocalEuler;

    /// Records the rest pose of `hip` and everything below it (nothing for a null hip).
    explicit RollbackPose(engine::Transform* hip);

    /// Snapshot of the current pose.
    void CurrentPoseSetting();
    /// Every transform, in order: local Euler angles and then local position interpolated from
    /// the snapshot (`ratio` 0) to the rest pose (1), component by component; `ratio` is held to
    /// 0..1. Without a snapshot nothing moves (logged); transforms destroyed since are skipped.
    void Rollback(float ratio);
};
