/*
 * Slides the bar between two local positions in fixed steps, with action as the switch and curTime
 * as the clock. BarAction only turns the switch on, and FixedUpdate advances the clock and places
 * the bar. The clock is rewound by Clear alone, so Clear belongs between two moves.
 */
#include "game/character/HorizontalBarEnterMove.h"

#include "engine/anim/CurveCodec.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/character/HorizontalBar.h"

RAGSWING_REGISTER_COMPONENT(HorizontalBarEnterMove)

void HorizontalBarEnterMove::Reflect(engine::TypeBuilder<HorizontalBarEnterMove>& t) {
    t.Field("animationCurve", &HorizontalBarEnterMove::animationCurve)
        .Field("startPosition", &HorizontalBarEnterMove::startPosition)
        .Field("destPosition", &HorizontalBarEnterMove::destPosition)
        .Field("moveTime", &HorizontalBarEnterMove::moveTime)
        .Field("action", &HorizontalBarEnterMove::action)
        .Field("curTime", &HorizontalBarEnterMove::curTime);
}

void HorizontalBarEnterMove::Clear(bool continuePlay) {
    action = false;
    curTime = 0;
    if (!continuePlay && horizontalBar) horizontalBar->transform()->SetLocalPosition(startPosition);
}

void HorizontalBarEnterMove::BarAction() {
    action = true;
}

void HorizontalBarEnterMove::FixedUpdate() {
    if (!action) return;
    engine::Transform* bar = horizontalBar ? horizontalBar->transform() : nullptr;
    if (!bar) {
        action = false;
        return;
    }
    curTime += engine::Time::fixedDeltaTime();
    // With moveTime 2 and curTime 0.5 the curve is read at 0.25.
    const float t = moveTime > 0 ? curTime / moveTime : 1.0f;
    if (t >= 1) {
        // Placed from destPosition without the curve, so the bar ends exactly there even when the
        // last step overshoots.
        bar->SetLocalPosition(destPosition);
        action = false;
        return;
    }
    bar->SetLocalPosition(
        engine::Vector3::Lerp(startPosition, destPosition, animationCurve.Evaluate(t)));
}
