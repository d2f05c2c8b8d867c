/*
 * Advances the caller's two clocks by one step and tests the longest flight before stillness, so
 * Time wins when both limits pass together.
 */
#include "game/stage/FlightWatch.h"

std::optional<FlightEnd> FlightWatch::Step(double& flyTime, double& gameoverCheckTime,
                                           float flyEndCheckTime, float hipSpeed, float step) {
    flyTime += step;
    if (flyTime > flyEndCheckTime) return FlightEnd::Time;
    if (hipSpeed > STILL_SPEED) {
        gameoverCheckTime = 0;
        return std::nullopt;
    }
    gameoverCheckTime += step;
    if (gameoverCheckTime > STILL_TIME) return FlightEnd::Rest;
    return std::nullopt;
}
