/*
 * Drops a set of rigid bodies again and again. Awake records the local pose of each target and,
 * with a delay, hides the targets until the timer shows them; FixedUpdate counts up to playTime
 * and puts them back at rest. The pose lists run parallel to `targets`, so one index serves all
 * three.
 */
#include "game/stage/Obstacle_Falling.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/base/Delay.h"
#include "game/character/ObjectPath.h"

RAGSWING_REGISTER_COMPONENT(Obstacle_Falling)

void Obstacle_Falling::Reflect(engine::TypeBuilder<Obstacle_Falling>& t) {
    t.Field("targets", &Obstacle_Falling::targets)
        .Field("delay", &Obstacle_Falling::delay)
        .Field("playTime", &Obstacle_Falling::playTime);
}

void Obstacle_Falling::Awake() {
    const std::string path = ObjectPathOf(gameObject());
    // Written as a negation so that a NaN is reported as well.
    if (!(playTime > 0))
        engine::Log::Error("Obstacle_Falling on '{}': playTime is {}, it must be above 0", path,
                           playTime);
    startPositionList.clear();
    startRotations_.clear();
    for (size_t i = 0; i < targets.size(); ++i) {
        engine::GameObject* target = targets[i].get();
        if (!target) {
            engine::Log::Error("Obstacle_Falling on '{}': targets[{}] is empty", path, i);
        } else if (!target->GetComponent<engine::Rigidbody>()) {
            engine::Log::Error("Obstacle_Falling on '{}': targets[{}] ('{}') has no Rigidbody",
                               path, i, target->name());
        }
        // An empty target still gets a placeholder entry; otherwise the poses after it would shift
        // to the wrong blocks.
        startPositionList.push_back(target ? target->transform()->localPosition()
                                           : engine::Vector3::zero);
        startRotations_.push_back(target ? target->transform()->localRotation()
                                         : engine::Quaternion::identity);
    }
    if (delay > 0) {
        ShowTargets(false);
        StartDelay(*this, delay, [this] {
            // FixedUpdate keeps counting while the blocks are hidden, so the count restarts here
            // to give the first visible drop its full playTime.
            curTime = 0;
            ShowTargets(true);
        });
    }
}

void Obstacle_Falling::FixedUpdate() {
    curTime += engine::Time::fixedDeltaTime();
    if (!(curTime > playTime)) return;
    // Subtracting keeps the overshoot: with playTime 2, a curTime of 2.01 goes on from 0.01.
    curTime -= playTime;
    for (size_t i = 0; i < targets.size(); ++i) {
        engine::GameObject* target = targets[i].get();
        if (!target) continue;
        target->transform()->SetLocalPositionAndRotation(startPositionList[i], startRotations_[i]);
        if (auto* body = target->GetComponent<engine::Rigidbody>()) {
            // Moving the transform alone would leave the body the speed it gained in the fall.
            body->SetVelocity(engine::Vector3::zero);
            body->SetAngularVelocity(engine::Vector3::zero);
        }
    }
}

void Obstacle_Falling::ShowTargets(bool on) {
    for (const engine::Ref<engine::GameObject>& target : targets)
        if (target) target->SetActive(on);
}
