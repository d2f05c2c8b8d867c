#pragma once
// One attempt at a stage as the game reports it: a headless run of
// `ragswing --headless --stage N --script FILE --report FILE` lists each attempt it played under
// the report's "attempts" key,
//
//   {"stage": 3, "barsReached": [0, 1], "result": "success", "reason": "goal",
//    "flightTime": 2.4, "coins": 30, "key": true}
//
// ("key": whether the attempt picked up the stage's key; a count "keys" is read as well, and a
// report without either took none.)
//
// and the solver ranks drags by what their attempts achieved.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace solve {

struct Attempt {
    int stage = 0;
    /// The bars the character hung from, by index (0 is the stage's first bar).
    std::vector<int> barsReached;
    bool success = false;  ///< "result": "success" (else "failure")
    /// How the attempt ended: goal, rest (came to rest outside the goal), outOfBounds or time;
    /// HANGING when it has not ended.
    std::string reason;
    double flightTime = 0;  ///< seconds in the air
    int coins = 0;  ///< the coins the attempt collected, as the result screen counts them
    int keys = 0;   ///< keys picked up

    /// The furthest bar reached, -1 for none.
    int LastBar() const;
};

/// What a run gave for one planned attempt: the attempt, or why there is none.
struct Outcome {
    std::optional<Attempt> attempt;
    std::string problem;  ///< when there is no attempt: what the report lacked or held
    /// When the attempt is unfinished (reason HANGING): the game time at which the character
    /// hung from the bar it reached, ready for the next drag, seconds since the run started.
    double readySeconds = 0;
};

/// The reason of an attempt the run left unfinished: the character hangs from a later bar and
/// waits for a drag the plan does not have. It counts as reaching that bar.
inline constexpr const char* HANGING = "hanging";

/// The first attempt of `stage` in a run report. No attempt (or a report without the key) gives
/// a problem saying so; a malformed entry names its index and field.
Outcome AttemptFromReport(const nlohmann::json& report, int stage);

nlohmann::json ToJson(const Attempt& attempt);

/// How far an attempt made from bar `bar` got: 2 cleared the stage, 1 reached a later bar, 0
/// neither, -1 no attempt at all.
int Progress(const Outcome& outcome, int bar);

/// Whether `a` is a better result from bar `bar` than `b`: further, then more keys, then more
/// coins, then a shorter flight (the surer throw).
bool Better(const Outcome& a, const Outcome& b, int bar);

}  // namespace solve
