#pragma once
// Why a flight ended: the watch's longest flight (Time) or near stillness (Rest), a goal's
// request (Goal), the out-of-bounds region (OutOfBounds). Whether it ended in a goal is decided
// apart from this, by the body parts inside the goals at that moment.

#include "engine/core/FieldCodec.h"

enum class FlightEnd { Goal = 0, Rest = 1, OutOfBounds = 2, Time = 3 };
RAGSWING_ENUM(FlightEnd, Goal, Rest, OutOfBounds, Time)

/// The name the run report gives a flight's end: "goal", "rest", "outOfBounds", "time".
inline const char* FlightEndName(FlightEnd end) {
    switch (end) {
        case FlightEnd::Goal:
            return "goal";
        case FlightEnd::Rest:
            return "rest";
        case FlightEnd::OutOfBounds:
            return "outOfBounds";
        case FlightEnd::Time:
            return "time";
    }
    return "?";
}
