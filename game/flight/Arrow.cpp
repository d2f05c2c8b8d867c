/*
 * Moves a transform to and fro between two local positions that Awake fixes once, so the bob
 * travels with its parent. Update turns the accumulated time into a fraction of playTime, eases it
 * through the curve, and flips reverse at each end to swap the two positions.
 */
#include "game/flight/Arrow.h"

#include "engine/anim/CurveCodec.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

RAGSWING_REGISTER_COMPONENT(Arrow)

using engine::Vector3;

void Arrow::Reflect(engine::TypeBuilder<Arrow>& t) {
    t.Field("targetHeight", &Arrow::targetHeight)
        .Field("playTime", &Arrow::playTime)
        .Field("animationCurve", &Arrow::animationCurve);
}

void Arrow::Awake() {
    engine::Transform* self = transform();
    startPosition = self->localPosition();
    // The rise is targetHeight world units along the arrow's up axis, whatever turn or scale its
    // parent has, so it is taken into the parent's space.
    const Vector3 rise = self->up() * targetHeight;
    const engine::Transform* parent = self->parent();
    // Under an unturned parent scaled by 2, a world rise of 1 becomes a local rise of 0.5.
    targetPosition = startPosition + (parent ? parent->InverseTransformVector(rise) : rise);
    // Written as a negation so that a NaN playTime is caught as well.
    if (!(playTime > 0))
        engine::Log::Warning("Arrow on {}: playTime {} is not positive; the arrow stays still",
                             gameObject()->name(), playTime);
    else if (animationCurve.length() == 0)
        engine::Log::Warning(
            "Arrow on {}: animationCurve has no keys; the arrow jumps between "
            "the ends of its bob",
            gameObject()->name());
}

void Arrow::Update() {
    if (!(playTime > 0)) return;
    curTime += engine::Time::deltaTime();
    const float r = curTime / playTime;
    const Vector3& from = reverse ? targetPosition : startPosition;
    const Vector3& to = reverse ? startPosition : targetPosition;
    if (r >= 1.0f) {
        curTime = 0;
        // Lands on the exact end without asking the curve, so a curve that does not finish at 1
        // cannot shift the bob.
        transform()->SetLocalPosition(to);
        reverse = !reverse;
        return;
    }
    transform()->SetLocalPosition(Vector3::Lerp(from, to, animationCurve.Evaluate(r)));
}
