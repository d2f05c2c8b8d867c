/*
 * Steps through the swing phases, taking each one's target angle from a small table, and
 * separately turns time and speed into an oscillation value; the two calculations share no data.
 */
#include "game/character/Pendulum.h"

#include <array>
#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/math/Mathf.h"

RAGSWING_REGISTER_COMPONENT(Pendulum)

namespace {

/// Target angle of each phase from Wait to TouchFullSpeed, degrees.
constexpr std::array<float, 5> kTargetAngles = {0, 70, 140, 210, 280};

}  // namespace

void Pendulum::Reflect(engine::TypeBuilder<Pendulum>& t) {
    t.Field("angle", &Pendulum::angle)
        .Field("time", &Pendulum::time)
        .Field("speed", &Pendulum::speed)
        .Field("characterStep", &Pendulum::characterStep)
        .Method("AddForce", &Pendulum::AddForce);
}

void Pendulum::AddForce() {
    characterStep = static_cast<CharacterStep>(static_cast<int>(characterStep) + 1);
    const auto index = static_cast<size_t>(characterStep);
    // The phase value is the table index: 1 gives 70 degrees, 4 gives 280, and 5 or more leaves
    // angle alone.
    if (index < kTargetAngles.size()) angle = kTargetAngles[index];
}

float Pendulum::Ratio() const {
    return (std::sin(time * speed + engine::Mathf::PI * 0.5f) + 1.0f) * 0.5f;
}
