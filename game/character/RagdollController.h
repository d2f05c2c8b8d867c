#pragma once
// RagdollController: the character's body parts. While the character hangs from a bar the parts
// are kinematic and follow the character's root; at the release they become free rigid bodies.
// It also sets the flight speed on the hip (and pushes the left arm forward so that it swings
// out in flight) and gives every part its contact watch.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "game/character/BodyPart.h"

namespace engine {
class Rigidbody;
}
class RagdollCollision;

class RagdollController : public engine::Component {
    RAGSWING_COMPONENT(RagdollController, engine::Component)
public:
    /// Scene data: the parts' rigid bodies in BodyPart order (11 in a full ragdoll).
    std::vector<engine::Ref<engine::Rigidbody>> ragdollRigidbodys;
    /// One contact watch per entry of ragdollRigidbodys, in the same order (Initialize).
    std::vector<engine::Ref<RagdollCollision>> ragdollCollisions;

    /// Gives every part its contact watch: the part's own RagdollCollision, added when missing.
    void Initialize();
    /// Sets `callback` (may be empty) as every watch's contact action; the watches are active
    /// when it is given and inactive when it is empty.
    void SetCallback(std::function<void()> callback);
    /// The part's rigid body; null (logged) when the ragdoll has no such part.
    engine::Rigidbody* GetRagdollRigidbody(BodyPart bodyPart) const;
    /// Every part kinematic (true: it follows its transform) or free (false).
    void SetRagdollKinetic(bool enable);
    /// The hip's velocity = `velocity` (world units per second); with a left arm, that arm also
    /// gets a push of LEFT_ARM_PUSH along its forward axis for one physics step.
    void SetRagdollSpeed(engine::Vector3 velocity);
    /// The hip's velocity, world units per second (zero without a hip).
    engine::Vector3 GetRagdollVelocity() const;
    /// Switches off the automatic connected anchor of every part's joint, whatever `enable` is.
    void SetRagdollAnchor(bool enable);
    /// Multiplies the connected anchor of every part's joint by `ratio`.
    void SetRagdollConnectedAnchorRatio(float ratio);
    /// Every part at rest (velocity zero).
    void InitRagdollSpeed();

    /// Acceleration given to the left arm while the hip's speed is set, world units per second
    /// squared (whatever the arm's mass).
    static constexpr float LEFT_ARM_PUSH = 20.0f;

    /// The ragdoll starts kinematic, following the character's root.
    void Start() override;

    static void Reflect(engine::TypeBuilder<RagdollController>& t);
};
