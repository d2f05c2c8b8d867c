/*
 * Turns the object by speed times frame time on each update and counts whole turns, in either
 * direction, from the absolute angle.
 */
#include "engine/scene/Rotator.h"

#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

void Rotator::Reflect(TypeBuilder<Rotator>& t) {
    t.Field("speed", &Rotator::speed)
        .Field("axis", &Rotator::axis)
        .Method("SetSpeed", &Rotator::SetSpeed)
        .Method("Reverse", &Rotator::Reverse);
}

void Rotator::Update() {
    const float step = speed * Time::deltaTime();
    transform()->Rotate(axis, step, Space::Self);
    turned_ += std::fabs(step);
    // A loop, since one long step may cover several turns: 800 degrees adds two and leaves 80.
    while (turned_ >= 360.0f) {
        turned_ -= 360.0f;
        ++turnsCompleted;
    }
}

RAGSWING_REGISTER_COMPONENT(Rotator)

}  // namespace engine
