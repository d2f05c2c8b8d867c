/*
 * Registers with its owner on creation, then passes the owner's questions and orders on to `goal`;
 * without one it answers 0 or None and ignores the orders.
 */
#include "game/goal/GoalObject.h"

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "game/goal/GoalObjectOwner.h"

RAGSWING_REGISTER_COMPONENT(GoalObject)

void GoalObject::Reflect(engine::TypeBuilder<GoalObject>& t) {
    t.Field("goal", &GoalObject::goal);
}

void GoalObject::Awake() {
    if (!goal)
        engine::Log::Error("{}: GoalObject.goal: no goal; this object never counts as one",
                           gameObject()->name());
    // An object without a goal registers too, so the owner's list can hold entries that never have
    // parts inside.
    if (auto* owner = GetComponentInParent<GoalObjectOwner>(true)) owner->AddGoalObject(this);
}

int GoalObject::GoalPartCount() const {
    return goal ? goal->GoalPartCount() : 0;
}

::GoalEffectType GoalObject::GoalEffectType() const {
    return goal ? goal->GoalEffectType() : ::GoalEffectType::None;
}

void GoalObject::StageComplete() {
    if (goal) goal->EffectPlay();
}

void GoalObject::Clear() {
    if (goal) goal->Clear();
}
