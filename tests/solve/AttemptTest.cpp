// The solver's two contracts with the game: the attempts a run report lists (a report the solver
// cannot read never crashes it and is named by entry and field), and the touch scripts its drags
// become (what it plays in-process is what `ragswing --script` replays).

#include <gtest/gtest.h>

#include "engine/input/ScriptedTouches.h"
#include "tools/ragswing-solve/Attempt.h"
#include "tools/ragswing-solve/DragScript.h"

namespace {

using namespace solve;
using nlohmann::json;

// A good report is checked by a round trip: the attempt is read, written with ToJson and compared
// with the entry it came from. A bad one differs from a good one in a single place, so the message
// has to point exactly there.
TEST(AttemptReport, TheFirstAttemptOfTheStageIsReadAndABadEntryIsNamed) {
    const json stage3 = {{"stage", 3},       {"barsReached", {0, 1}}, {"result", "success"},
                         {"reason", "goal"}, {"flightTime", 2.5},     {"coins", 30},
                         {"keys", 1}};
    json failure = stage3;
    failure["result"] = "failure";
    failure["reason"] = "outOfBounds";
    // Takes the entry by value, so stage3 stays as it was for the next case, and wraps the changed
    // copy in a complete report with one attempt.
    auto with = [](json entry, const char* key, json value) {
        entry[key] = std::move(value);
        return json{{"attempts", {std::move(entry)}}};
    };
    struct Case {
        const char* what;
        json report;
        const char* problem;  // empty: the attempt read is `stage3` or `failure`
        // Picks the entry expected back, for the cases without a problem. In the second case the
        // stage 2 entry is skipped and `failure` stands before stage3, so the failure is the one
        // read.
        bool success = true;
    };
    const Case cases[] = {
        {"one attempt", {{"frames", 10}, {"attempts", {stage3}}}, ""},
        {"the first of its stage",
         {{"attempts", {with(stage3, "stage", 2)["attempts"][0], failure, stage3}}},
         "",
         false},
        {"no key", {{"frames", 10}}, "the run report has no \"attempts\""},
        {"not a list", {{"attempts", 3}}, "the run report's attempts: expected a list"},
        {"another stage only", with(stage3, "stage", 2),
         "the run report has no attempt of stage 3"},
        {"an entry not an object",
         {{"attempts", {7}}},
         "the run report's attempts[0]: expected an object"},
        {"bars not a list", with(stage3, "barsReached", 1),
         "the run report's attempts[0].barsReached: expected a list of bar indices"},
        {"a negative bar", with(stage3, "barsReached", {0, -1}),
         "the run report's attempts[0].barsReached: expected bar indices, 0 or more"},
        {"a result of another word", with(stage3, "result", "won"),
         "the run report's attempts[0].result: expected success or failure"},
        {"a result not a word", with(stage3, "result", 1),
         "the run report's attempts[0].result: expected success or failure"},
        {"flight time as text", with(stage3, "flightTime", "2.5"),
         "the run report's attempts[0].flightTime: expected seconds"},
        {"coins as a fraction", with(stage3, "coins", 2.5),
         "the run report's attempts[0].coins: expected a whole number"},
        {"a report not an object", json::array(), "the run report has no \"attempts\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = AttemptFromReport(c.report, 3);
        EXPECT_EQ(o.problem, c.problem);
        // A problem and an attempt exclude each other: with a message the attempt must be empty,
        // so there is nothing further to compare.
        if (*c.problem) {
            EXPECT_FALSE(o.attempt);
            continue;
        }
        ASSERT_TRUE(o.attempt);
        EXPECT_EQ(ToJson(*o.attempt), c.success ? stage3 : failure) << "read back as written";
    }
}

// The two fields share one rule: "key": true reads as 1, false as 0 and "keys": 2 as 2, while a
// negative number, a fraction or text is refused under the name of the field that held it.
TEST(AttemptReport, TheKeyIsAFlagOrACountAndAReportWithoutItTookNone) {
    const json base = {{"stage", 1},        {"barsReached", {0}}, {"result", "success"},
                       {"reason", "goal"}, {"flightTime", 1.0},  {"coins", 0}};
    struct Case {
        const char* field;  // null: left out
        json keys;
        int read;  // -1: refused
    };
    const Case cases[] = {{nullptr, nullptr, 0}, {"key", true, 1}, {"key", false, 0},
                          {"keys", 2, 2},        {"keys", -1, -1}, {"keys", "one", -1},
                          {"key", 0.5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.dump());
        json entry = base;
        // With a null field the entry stays without either key, which is valid and reads as 0.
        if (c.field) entry[c.field] = c.keys;
        const Outcome o = AttemptFromReport({{"attempts", {entry}}}, 1);
        if (c.read < 0) {
            EXPECT_EQ(o.problem, std::string("the run report's attempts[0].") + c.field +
                                     ": expected a whole number of keys, or true or false");
            continue;
        }
        ASSERT_TRUE(o.attempt) << o.problem;
        EXPECT_EQ(o.attempt->keys, c.read);
    }
    // From the same bar, a throw that takes the key beats one that takes more coins.
    Outcome key = AttemptFromReport({{"attempts", {base}}}, 1), coins = key;
    // Both outcomes start as copies of one attempt, so they differ just here: 1 key and 0 coins
    // against 0 keys and 50 coins.
    key.attempt->keys = 1;
    coins.attempt->coins = 50;
    EXPECT_TRUE(Better(key, coins, 0));
    // Asked the other way round as well, so that the two cannot pass as equals that each beat the
    // other.
    EXPECT_FALSE(Better(coins, key, 0));
}

TEST(DragScript, TheScriptTextPlaysTheSameEventsAsTheSolversAttempts) {
    DragScriptSettings s;
    // The third drag lies outside the limits on both axes, too wide and too low, so it shows that
    // text and events clamp alike.
    const std::vector<Drag> drags = {{-125, 340}, {37, 600}, {900, -50}};
    const auto events = DragEvents(drags, s);
    engine::Vector2 screen;
    const auto parsed =
        engine::ScriptedTouches::Parse(DragScriptText(drags, s), "best.json", &screen);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(screen, s.screen);
    // Must hold before the loop, which reads both lists with one index.
    ASSERT_EQ(parsed->size(), events.size());
    int dragsSeen = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        const auto &a = events[i], &b = (*parsed)[i];
        // The times are compared without a tolerance: a script text that rounded them would replay
        // a different attempt from the one the solver judged.
        EXPECT_EQ(a.t, b.t);
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.action, b.action);
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.isDrag, b.isDrag);
        EXPECT_EQ(a.dragTo, b.dragTo);
        EXPECT_EQ(a.dragSeconds, b.dragSeconds);
        if (i > 0) {
            EXPECT_GT(a.t, events[i - 1].t) << "the touches come one after another";
        }
        dragsSeen += a.isDrag;
    }
    EXPECT_EQ(dragsSeen, 3);
    // A drag ends where its width and height say, from the same press point every time.
    const auto& first = events[events.size() - 3];
    EXPECT_EQ(first.dragTo - first.position, engine::Vector2(-125, 340));
    // 900 is cut to the greatest width and -50 raised to the least height, each axis on its own.
    EXPECT_EQ(s.Clamp(drags[2]), (Drag{s.maxWidth, s.minHeight}));
}

}  // namespace
