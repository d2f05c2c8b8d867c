#pragma once
// ClearActionRotate: after the clear `target` turns about `axis` (its own frame) from `initAngle`
// to `endAngle` over `endTime` seconds, after a wait of `initWaitTime`; it reports completion once
// a further `endWaitTime` has passed. It stands at `initAngle` from its first frame on.
//
//   {"type": "ClearActionRotate", "target": {"ref": "Door"}, "axis": [0, 1, 0], "endTime": 1,
//    "initWaitTime": 0.2, "endWaitTime": 0.3, "initAngle": 0, "endAngle": -100}

#include "engine/math/Vector3.h"
#include "game/stage/ClearAction.h"

class ClearActionRotate : public ClearAction {
    RAGSWING_COMPONENT(ClearActionRotate, ClearAction)
public:
    /// What turns (scene data).
    engine::Ref<engine::Transform> target;
    /// The axis, in the target's own frame (scene data).
    engine::Vector3 axis{0, 1, 0};
    /// Seconds of the turn, of the wait before it and of the wait after it (scene data).
    float endTime = 1;
    float initWaitTime = 0;
    float endWaitTime = 0;
    /// Angles about the axis before and after the turn, degrees (scene data).
    float initAngle = 0;
    float endAngle = 90;
    /// Turning.
    bool rotate = false;
    /// Seconds since the turn started.
    float time = 0;
    /// The target's local Euler angles at the first frame, degrees.
    engine::Vector3 startRotation;

    /// Starts the turn without taking the character (for scene-bound events).
    void Rotate();

    void StageClearAction(CharacterController* characterController) override;
    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<ClearActionRotate>& t);

private:
    void Pose(float angle);
    bool completed_ = false;
};
