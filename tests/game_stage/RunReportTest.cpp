// `ragswing --headless --stage N --script FILE --report FILE` as the stage solver runs it: the
// game starts at stage N, the script plays it like a finger, and the report lists every attempt
// under "attempts" with exactly the keys the solver reads.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>

#include "engine/base/Settings.h"
#include "engine/storage/SqlitePreferences.h"
#include "game/data/save/UserDataStore.h"
#include "tests/base/RunCommand.h"
#include "tests/base/TestDir.h"

namespace {

namespace fs = std::filesystem;
using engine::test::Quoted;

TEST(RunReport, EachAttemptOfAScriptedRunIsListedWithTheSolversKeys) {
    engine::test::TestDir dir;
    ASSERT_TRUE(engine::Settings::LoadDefault());
    {
        // A player who accepted the terms and is saved at stage 5.
        fs::create_directories(dir / "data");
        engine::SqlitePreferences prefs(dir / "data" / "prefs.sqlite");
        UserDataStore store(engine::Settings::Get().GetString("saveCipherKey"), &prefs);
        store.LoadAndRepair();
        store.SetAgreement(true);
        store.SetCurrentStageNo(5);
        ASSERT_TRUE(store.Save());
    }
    // Each script taps play and throws once: into the toilet on stage 1, and short onto the grass
    // on stage 16 (table stage 1 again). --stage wins over the saved stage either way.
    std::ofstream(dir / "goal.json") << R"({"screen": [540, 960], "events": [
        {"t": 2.0, "finger": 0, "phase": "down", "x": 270, "y": 480},
        {"t": 2.1, "finger": 0, "phase": "up", "x": 270, "y": 480},
        {"t": 3.5, "finger": 0, "drag": {"from": [200, 400], "to": [250, 500], "seconds": 0.5}}]})";
    std::ofstream(dir / "miss.json") << R"({"screen": [540, 960], "events": [
        {"t": 2.0, "finger": 0, "phase": "down", "x": 270, "y": 480},
        {"t": 2.1, "finger": 0, "phase": "up", "x": 270, "y": 480},
        {"t": 3.5, "finger": 0, "drag": {"from": [200, 400], "to": [220, 460], "seconds": 0.5}}]})";
    const struct {
        const char* script;
        int stage;
        const char* result;
        const char* reason;
    } cases[] = {{"goal.json", 1, "success", "goal"}, {"miss.json", 16, "failure", "rest"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const fs::path report = dir / "report.json";
        fs::remove(report);
        const auto run = engine::test::RunCommand(
            std::string(RAGSWING_BINARY_DIR) + "/bin/ragswing --headless --seconds 14 --seed 3" +
            " --stage " + std::to_string(c.stage) + " --data-dir " +
            Quoted((dir / "data").string()) + " --script " + Quoted((dir / c.script).string()) +
            " --report " + Quoted(report.string()) + " < /dev/null");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::ifstream in(report);
        const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(r.contains("attempts")) << r.dump(2);
        ASSERT_EQ(r["attempts"].size(), 1u) << r.dump(2);
        const nlohmann::json& a = r["attempts"][0];
        std::set<std::string> keys;
        for (const auto& [key, value] : a.items()) keys.insert(key);
        EXPECT_EQ(keys, (std::set<std::string>{"stage", "barsReached", "result", "reason",
                                               "flightTime", "coins", "key"}));
        EXPECT_EQ(a["stage"], c.stage);
        EXPECT_EQ(a["barsReached"], nlohmann::json::array({0}));
        EXPECT_EQ(a["result"], c.result);
        EXPECT_EQ(a["reason"], c.reason);
        EXPECT_TRUE(a["flightTime"].is_number());
        EXPECT_EQ(a["coins"], 0);
        EXPECT_EQ(a["key"], false);
    }
}

}  // namespace
