#include "game/stage/MoveObject.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

RAGSWING_REGISTER_COMPONENT(MoveObject)

void MoveObject::Reflect(engine::TypeBuilder<MoveObject>& t) {
    t.Field("startPosition", &MoveObject::startPosition)
        .Field("endPosition", &MoveObject::endPosition)
        .Field("startDelay", &MoveObject::startDelay)
        .Field("time", &MoveObject::time);
}

void MoveObject::Start() {
    curTime = 0;
}

void MoveObject::FixedUpdate() {
    const float step = engine::Time::fixedDeltaTime();
    if (startDelay > 0) {
        startDelay -= step;
        return;
    }
    curTime += step;
    // Past the end the pass starts again from the start, in this very step: the end is shown on
    // the step that reaches it, the start on the next.
    if (time <= 0 || curTime / time > 1 + 1e-6) curTime = 0;
    const float ratio = time > 0 ? static_cast<float>(curTime / time) : 0.0f;
    transform()->SetPosition(engine::Vector3::Lerp(startPosition, endPosition, ratio));
}
