#pragma once
// Pendulum: a target swing angle per swing phase, for bars that want to show the swing building
// up (70 degrees further per phase up to full speed). It keeps the numbers only; nothing drives a
// body from them, and its frame update does nothing.

#include "engine/core/Component.h"
#include "game/character/CharacterStep.h"

class Pendulum : public engine::Component {
    RAGSWING_COMPONENT(Pendulum, engine::Component)
public:
    /// Target swing angle of the current phase, degrees.
    float angle = 0;
    /// Phase of the oscillation Ratio reads, seconds.
    float time = 0;
    /// Angular frequency of that oscillation, radians per second.
    float speed = 2;
    /// The current phase; counts on past TouchFullSpeed.
    CharacterStep characterStep = CharacterStep::Wait;

    /// The next phase; up to TouchFullSpeed the angle becomes that phase's target angle, past it
    /// the angle stays.
    void AddForce();
    /// (sin(time × speed + π/2) + 1) / 2: from 0 to 1, 1 at time 0.
    float Ratio() const;

    static void Reflect(engine::TypeBuilder<Pendulum>& t);
};
