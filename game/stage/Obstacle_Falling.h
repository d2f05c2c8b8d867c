#pragma once
// Obstacle_Falling: blocks that fall under gravity and are put back every `playTime` seconds,
// for as long as the stage exists. With a `delay` they stay hidden that long after the stage is
// made, then start falling. The wait is the obstacle's own: it ends with the obstacle, so a
// stage that is gone never switches its blocks on.

#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/stage/Obstacle.h"

namespace engine {
class GameObject;
}

class Obstacle_Falling : public Obstacle {
    RAGSWING_COMPONENT(Obstacle_Falling, Obstacle)
public:
    /// The falling blocks, each with a rigid body (scene data).
    std::vector<engine::Ref<engine::GameObject>> targets;
    /// Seconds the blocks stay hidden after the stage is made (scene data).
    float delay = 0;
    /// Seconds between two drops (scene data); above 0.
    float playTime = 2;
    /// Seconds into the current drop.
    float curTime = 0;
    /// Each block's local position at creation, where every drop starts.
    std::vector<engine::Vector3> startPositionList;

    void Awake() override;
    void FixedUpdate() override;
    static void Reflect(engine::TypeBuilder<Obstacle_Falling>& t);

private:
    /// Each block's local rotation at creation: a block comes back upright, not as it landed.
    std::vector<engine::Quaternion> startRotations_;
    /// Switches every block on or off.
    void ShowTargets(bool on);
};
