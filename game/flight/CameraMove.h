#pragma once
// CameraMove: carries the main camera to a fixed position and orientation over a set time along
// an easing curve, then runs an arrival action once. The stage glides to each bar's aiming view
// with it (1 s, then the aim is enabled); goal effects use it for their shots. It writes after
// the frame's other updates, so a move running beside a follow has the last word.

#include <functional>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class CameraMove : public engine::Component {
    RAGSWING_COMPONENT(CameraMove, engine::Component)
public:
    /// Fraction of a move short of its end that still counts as arrived (float rounding).
    static constexpr float kArrivalSlack = 1e-5f;

    /// Easing of every move over normalised time 0..1; its value is the interpolation factor
    /// (scene data). A curve without keys runs the move linearly (logged once).
    engine::AnimationCurve animationCurve;
    /// The main camera's transform, found at creation (this object's own when there is no main
    /// camera yet).
    engine::Ref<engine::Transform> cameraTransform;
    /// Seconds since the move began.
    float time = 0;
    /// Length of the move, seconds.
    float arriveTime = 0;
    /// Camera position at the start and at the end, world units.
    engine::Vector3 startPosition, targetPosition;
    /// Camera orientation at the start and at the end.
    engine::Quaternion startRotation, targetRotation;
    /// Run once on arrival; may be empty.
    std::function<void()> arriveAction;

    /// Starts a move from the camera's current pose to `targetPosition` (world units) and the
    /// Euler angles `targetRotation` (degrees) taking `arriveTime` seconds (0 or less: arrives on
    /// the next frame), replacing a move under way without running its action. When `owner` is
    /// given, the move belongs to it: should the owner be destroyed first (a stage reloaded
    /// mid-glide), the move stops where it is and `arriveAction` never runs.
    void CameraMoveStart(engine::Vector3 targetPosition, engine::Vector3 targetRotation,
                         float arriveTime, std::function<void()> arriveAction,
                         const engine::Component* owner = nullptr);
    /// Stops a move at once, where it is, without its arrival action.
    void MoveEnd();

    /// Whether a move is running.
    bool moving() const { return enabled(); }

    void Awake() override;
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder<CameraMove>& t);

private:
    engine::Ref<engine::Component> owner_;
    bool hasOwner_ = false;
    bool warnedNoCurve_ = false;
};
