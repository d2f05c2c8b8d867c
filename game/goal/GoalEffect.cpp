#include "game/goal/GoalEffect.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"

RAGSWING_REGISTER_COMPONENT(GoalEffect)

void GoalEffect::OnEnable() {
    curTime = 0;
}

void GoalEffect::FixedUpdate() {
    curTime += engine::Time::fixedDeltaTime();
}
