#pragma once
// Rotator: turns its object about a local axis at a steady speed. A small demo component for
// sample scenes and the headless demo run; its speed and axis come from the prefab.

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class Rotator final : public Component {
    RAGSWING_COMPONENT(Rotator, Component)
public:
    float speed = 90.0f;         ///< degrees per second (negative turns the other way)
    Vector3 axis = Vector3::up;  ///< local axis of rotation (need not be normalised)
    int turnsCompleted = 0;      ///< whole turns made since start (for reports)

    void Update() override;

    /// Operations content may call from events.
    void SetSpeed(float degreesPerSecond) { speed = degreesPerSecond; }
    void Reverse() { speed = -speed; }

    static void Reflect(TypeBuilder<Rotator>& t);

private:
    float turned_ = 0.0f;  ///< degrees since the last whole turn
};

}  // namespace engine
