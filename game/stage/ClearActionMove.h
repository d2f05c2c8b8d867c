#pragma once
// ClearActionMove: after the clear its object glides to `targetPosition` in `time` seconds (with
// the character when rideCharacter), and reports completion when it arrives.
//
//   {"type": "ClearActionMove", "time": 1.5, "targetPosition": [4, 6, 0], "rideCharacter": true}

#include "engine/math/Vector3.h"
#include "game/stage/ClearAction.h"

class ClearActionMove : public ClearAction {
    RAGSWING_COMPONENT(ClearActionMove, ClearAction)
public:
    /// Seconds of the glide (scene data).
    float time = 1;
    /// Where it goes, world (scene data).
    engine::Vector3 targetPosition;
    /// Seconds into the glide.
    float curTime = 0;
    bool actionStart = false;
    /// Its own and the character's world positions when the action started.
    engine::Vector3 startPosition;
    engine::Vector3 characterStartPosition;

    void StageClearAction(CharacterController* characterController) override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<ClearActionMove>& t);
};
