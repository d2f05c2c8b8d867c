#pragma once
// CameraFollow: keeps the main camera at an offset from a moving target, smoothly, and turns it
// towards the target. It follows the character's hip during a flight, at the offset of the
// thrown-from bar's view type; trampolines and cannons change the view mid-flight, the score board
// follows with an offset of its own. Runs in the physics step, so it moves with the bodies.

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "game/flight/ViewType.h"

class CameraFollow : public engine::Component {
    RAGSWING_COMPONENT(CameraFollow, engine::Component)
public:
    /// Seconds the smoothing takes to close most of the gap to the target's offset.
    static constexpr float kSmoothTime = 0.5f;
    /// Fraction of the way to the look-at orientation turned per physics step.
    static constexpr float kTurnRate = 0.1f;

    /// Offset of the camera from the target, world units.
    engine::Vector3 distance;
    /// State of the smoothing, world units per second; kept between follows, so a new follow
    /// starts with the motion the last one had.
    engine::Vector3 velocity;
    /// The main camera's transform, found at creation (this object's own when there is no main
    /// camera yet).
    engine::Ref<engine::Transform> cameraTransform;
    /// What is followed; a destroyed target reads as empty and the camera stays where it is.
    engine::Ref<engine::Transform> target;

    /// Follows `target` at the offset CameraViewManager gives for `viewType`.
    void FollowStart(engine::Transform* target, ViewType viewType);
    /// Follows `target` at the offset `distance` (world units).
    void FollowStart(engine::Transform* target, engine::Vector3 distance);
    /// Follows another target at the same offset.
    void ChangeTarget(engine::Transform* target);
    /// Switches to the offset of `viewType`, keeping the target.
    void ChangeView(ViewType viewType);
    /// Stops following and forgets the target; the smoothing's velocity is kept.
    void FollowEnd();

    /// Whether a follow is running.
    bool following() const { return enabled(); }

    void Awake() override;
    void FixedUpdate() override;
};
