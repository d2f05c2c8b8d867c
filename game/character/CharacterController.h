#pragma once
// CharacterController: the component on the character's root. While the character hangs from a
// bar the root is one rigid body on a hinge about the bar's axis, and the controller drives the
// swing: every physics step of a driven swing it sets the root's velocity to its forward axis ×
// power, so the character circles the bar at a constant speed whatever gravity does in between
// (the root turns with the hinge, so its forward axis stays tangent to the circle). The swing
// angle grows from 0 (straight down) through 90 (level, on the throw side) and 180 (straight up)
// to 360.
//
// When the player lets go of the aim, the release routine waits for the swing to reach the launch
// angle on its way up on the throw side, then cuts the character loose: the arms take the flying
// pose, the root's hinge and body go, every body part becomes a free rigid body, and the guided
// flight carries the hip along the aimed arc until the first contact with the world.
//
// A character lives on one bar: a catch by another bar destroys it and that bar creates a new one.
// The routine is the component's own, so it ends with the character.

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"
#include "game/character/GrabController.h"
#include "game/character/RagdollController.h"
#include "game/character/RollbackPose.h"
#include "game/character/Tracking.h"

namespace engine {
class HingeJoint;
class Rigidbody;
}  // namespace engine

class CharacterController : public engine::Component {
    RAGSWING_COMPONENT(CharacterController, engine::Component)
public:
    /// Time scale of the guided flight that starts at the release.
    static constexpr float RELEASE_FLY_SPEED = 1.25f;
    /// The hip's velocity per unit of a push (AddForce), world units per second.
    static constexpr float ADD_FORCE_RATIO = 6;

    /// The character's skinned mesh, for effects that emit from its surface (scene data; may be
    /// empty).
    engine::Ref<engine::SkinnedMeshRenderer> mesh;
    /// Speed of the driven swing, world units per second (template data).
    float power = 15;
    /// The root's own rigid body (found at creation; gone after the release).
    engine::Ref<engine::Rigidbody> rigidbody;
    /// Found on the root at creation; may be empty.
    engine::Ref<GrabController> grabController;
    /// Throw direction of the current bar (the bar centre's forward axis).
    engine::Vector3 forwardVetor;
    /// Down direction of the current bar (the bar centre's negated up axis).
    engine::Vector3 standardVector;
    /// The bar centre's world position.
    engine::Vector3 originPosition;
    /// True from the release until the stage ends the flight.
    bool Fly = false;
    /// True while the swing is driven.
    bool FullSpeed = false;
    /// Found on the root at creation.
    engine::Ref<::Tracking> tracking;
    engine::Ref<::RagdollController> ragdollController;
    /// The rest pose of the body, recorded at creation.
    std::unique_ptr<::RollbackPose> rollbackPose;

    engine::SkinnedMeshRenderer* Mesh() const { return mesh.get(); }
    ::Tracking* Tracking() const { return tracking.get(); }
    ::RagdollController* RagdollController() const { return ragdollController.get(); }
    ::RollbackPose* RollbackPose() const { return rollbackPose.get(); }

    /// The current bar's frame: its throw direction, its down direction and its centre (world).
    void SetStandardVector(engine::Vector3 forward, engine::Vector3 down, engine::Vector3 origin);
    /// Starts the release: at the first frame at which the swing has come up to the launch angle
    /// on the throw side, the character is cut loose and flies the aim, then `callback` runs. A
    /// release asked for just past the launch angle waits for the next turn. Asking again before
    /// the release replaces the request; a flying character ignores it.
    void FlyStart(std::function<void()> callback);
    /// After a catch: the swing starts at full speed at once.
    void OtherHorizontalBar();
    /// Restarts the guided flight from `startPosition` (world) with velocity `direction` (world
    /// units per second) and time scale `flySpeed`, keeping the launch's velocity callback.
    void ChangeParabola(engine::Vector3 startPosition, engine::Vector3 direction, float flySpeed);
    /// A push while flying: the hip's velocity = `velocity` × ADD_FORCE_RATIO.
    void AddForce(engine::Vector3 velocity);
    /// The hip's velocity, world units per second.
    engine::Vector3 GetRagdollVelocity() const;
    /// The root hinge's anchor, local to the root (world units before scale).
    void SetHingeAnchor(engine::Vector3 vector);

    void Awake() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<CharacterController>& t);

private:
    /// The swing angle, degrees, 0 up to 360.
    float GetAngle() const;
    engine::Coroutine WaitShoot(std::function<void()> callback);
    /// The root's velocity for a swing at `power`: along its forward axis.
    void Drive();
    /// Attaches the player's current trail effect to this character's body points.
    void EffectActive();

    engine::Ref<engine::HingeJoint> hinge_;
    engine::CoroutineHandle waitShoot_;
};
