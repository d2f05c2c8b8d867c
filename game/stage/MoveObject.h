#pragma once
// MoveObject: an object of the stage that moves on its own, from `startPosition` to `endPosition`
// in `time` seconds, then jumps back to the start and goes again, after a first wait of
// `startDelay` seconds. A fresh copy each attempt starts from the start again.
//
//   {"type": "MoveObject", "startPosition": [-3, 4, 0], "endPosition": [3, 4, 0], "time": 2}

#include "engine/math/Vector3.h"
#include "game/stage/StageObject.h"

class MoveObject : public StageObject {
    RAGSWING_COMPONENT(MoveObject, StageObject)
public:
    /// World positions of the two ends of the pass (scene data).
    engine::Vector3 startPosition;
    engine::Vector3 endPosition;
    /// Seconds before the first pass (scene data); counted down once.
    float startDelay = 0;
    /// Seconds of one pass (scene data).
    float time = 1;
    /// Seconds into the current pass (summed in doubles, so that a pass of 2 s reaches its end on
    /// its 100th step rather than one step early).
    double curTime = 0;

    void Start() override;
    void FixedUpdate() override;
    static void Reflect(engine::TypeBuilder<MoveObject>& t);
};
