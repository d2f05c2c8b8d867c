#pragma once
// The stage's flight watch: what ends a flight that neither a goal nor the out-of-bounds region
// ended. Every physics step of a flight it counts the time flown and the time the character's hip
// has been nearly still; the flight ends once it has lasted longer than the stage's longest flight,
// or once the hip has been nearly still for more than STILL_TIME seconds.
//
// The times are summed in doubles: 500 steps of 0.02 s add up to 10.00004 in floats, which would
// end a flight of exactly 10 s one step early.

#include <optional>

#include "game/stage/FlightEnd.h"

struct FlightWatch {
    /// Seconds of near stillness after which a flight ends.
    static constexpr double STILL_TIME = 2.0;
    /// Hip speed, world units per second, at or below which the character counts as still.
    static constexpr float STILL_SPEED = 1.0f;

    /// One physics step of `step` seconds with the hip moving at `hipSpeed`: advances `flyTime`
    /// and `gameoverCheckTime` (seconds) and says why the flight ends, if it does on this step.
    /// A flight of exactly `flyEndCheckTime` seconds goes on; the step that takes it past ends it.
    static std::optional<FlightEnd> Step(double& flyTime, double& gameoverCheckTime,
                                         float flyEndCheckTime, float hipSpeed, float step);
};
