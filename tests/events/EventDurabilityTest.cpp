// The events of a real headless run of the game in its data folder: a normal quit keeps every
// event, a SIGKILL loses at most those after the last stage's end, and no line is ever left
// unreadable. The run clears stage 1 and goes on to stage 2's lobby, so its events are exactly
// those of the catalogue's cleared stage (data/cleared.jsonl).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Settings.h"
#include "engine/services/EventFiles.h"
#include "engine/storage/SqlitePreferences.h"
#include "game/data/save/UserDataStore.h"
#include "tests/base/LogCapture.h"
#include "tests/base/TestDir.h"
#include "tests/events/CatalogueLines.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// Tap play, throw into the toilet, NEXT on the result and on the character popup.
constexpr const char* kClearScript = R"({"screen": [540, 960], "events": [
    {"t": 2.0, "finger": 0, "phase": "down", "x": 270, "y": 480},
    {"t": 2.1, "finger": 0, "phase": "up", "x": 270, "y": 480},
    {"t": 3.5, "finger": 0, "drag": {"from": [200, 400], "to": [250, 500], "seconds": 0.5}},
    {"t": 9.0, "finger": 0, "phase": "down", "x": 270, "y": 330},
    {"t": 9.1, "finger": 0, "phase": "up", "x": 270, "y": 330},
    {"t": 10.0, "finger": 0, "phase": "down", "x": 270, "y": 330},
    {"t": 10.1, "finger": 0, "phase": "up", "x": 270, "y": 330}]})";

class EventDurability : public testing::Test {
protected:
    EventDurability() {
        EXPECT_TRUE(engine::Settings::LoadDefault());
        // A player who accepted the terms at an earlier launch.
        fs::create_directories(data_);
        engine::SqlitePreferences prefs(data_ / "prefs.sqlite");
        UserDataStore store(engine::Settings::Get().GetString("saveCipherKey"), &prefs);
        store.LoadAndRepair();
        store.SetAgreement(true);
        EXPECT_TRUE(store.Save());
        std::ofstream(dir_ / "clear.json") << kClearScript;
    }

    /// Starts the game on the script for `seconds` of game time.
    pid_t Start(int seconds) const {
        const std::string binary = std::string(RAGSWING_BINARY_DIR) + "/bin/ragswing";
        const std::string dataDir = data_.string(), script = (dir_ / "clear.json").string();
        const std::string length = std::to_string(seconds);
        std::vector<const char*> args = {binary.c_str(), "--headless", "--seed", "3",
                                         "--stage", "1", "--log-level", "off",
                                         "--data-dir", dataDir.c_str(), "--script", script.c_str(),
                                         "--seconds", length.c_str(), nullptr};
        pid_t child = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr,
                                        const_cast<char* const*>(args.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        return child;
    }
    /// The catalogue's fields of every event in the folder, and whether every line read well.
    std::vector<nlohmann::json> Events(bool& clean) const {
        engine::test::LogCapture capture(engine::LogLevel::Warning);
        std::vector<nlohmann::json> out;
        for (const engine::EventRecord& e : engine::ReadEventFolder(data_ / "analytics")) {
            if (e.channel != "ads") out.push_back(events_test::CatalogueFields(e.record));
        }
        clean = capture.Entries().empty();
        return out;
    }
    static std::vector<nlohmann::json> Expected() {
        return events_test::ExpectedLines("cleared.jsonl");
    }
    /// Whether any file of the folder holds `text` yet.
    bool Written(const std::string& text) const {
        for (const fs::path& f : engine::EventFilesOf(data_ / "analytics")) {
            std::ifstream in(f);
            std::stringstream all;
            all << in.rdbuf();
            if (all.str().find(text) != std::string::npos) return true;
        }
        return false;
    }

    engine::test::TestDir dir_;
    fs::path data_ = dir_ / "data";
};

TEST_F(EventDurability, ANormalQuitKeepsEveryEvent) {
    const pid_t game = Start(14);
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    bool clean = false;
    EXPECT_EQ(nlohmann::json(Events(clean)).dump(1), nlohmann::json(Expected()).dump(1));
    EXPECT_TRUE(clean);
    // The attribution services' keys and tokens are settings, never written.
    const engine::Settings& settings = engine::Settings::Get();
    std::vector<std::string> secrets = {settings.GetString("attributionDevKey"),
                                        settings.GetString("attributionAppToken")};
    for (const auto& [name, token] : settings.GetStringMap("attributionEventTokens"))
        secrets.push_back(token);
    for (const std::string& secret : secrets) {
        ASSERT_FALSE(secret.empty());
        EXPECT_FALSE(Written(secret)) << "a secret setting was written";
    }
}

TEST_F(EventDurability, AKillLosesAtMostTheEventsAfterTheLastStagesEnd) {
    // Killed as soon as the clear's result is on disk, while the run goes on to stage 2.
    const pid_t game = Start(600);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!Written("Result_Clear") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(kill(game, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended by itself";

    bool clean = false;
    const std::vector<nlohmann::json> kept = Events(clean);
    EXPECT_TRUE(clean) << "a line was left unreadable";
    const std::vector<nlohmann::json> all = Expected();
    ASSERT_LE(kept.size(), all.size());
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], all[i]) << "event " << i;
    // Everything up to the stage's end survived.
    EXPECT_GE(kept.size(), all.size() - 1);
}

}  // namespace
