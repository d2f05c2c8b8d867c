/*
 * Scales the speed by frame time, so at 10 degrees per second a 0.02 second frame turns 0.2
 * degrees.
 */
#include "game/stage/SimpleRotator.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

RAGSWING_REGISTER_COMPONENT(SimpleRotator)

void SimpleRotator::Reflect(engine::TypeBuilder<SimpleRotator>& t) {
    t.Field("speed", &SimpleRotator::speed);
}

void SimpleRotator::Update() {
    transform()->Rotate(engine::Vector3::up, speed * engine::Time::deltaTime(),
                        engine::Space::World);
}
