// ragswing-save as support staff run it: decode, encode and repair through the real binary.

#include <stdio.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/storage/SqlitePreferences.h"
#include "game/data/save/UnreadableSaves.h"
#include "game/data/save/UserDataCodec.h"
#include "tests/base/ScopedEnv.h"
#include "tests/base/TestDir.h"
#include "tests/data_save/SaveFixtures.h"

namespace {

using namespace save_test;

struct ToolRun {
    int exitCode;
    std::string out;
};

/// Runs the tool with the test key in SAVE_TEST_KEY; `args` are shell words (quoted by callers).
ToolRun Tool(const std::string& args) {
    const std::string command = std::string(RAGSWING_BINARY_DIR) +
                                "/bin/ragswing-save --key-env SAVE_TEST_KEY " + args +
                                " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class SaveToolTest : public testing::Test {
protected:
    void SetUp() override { env.Set("SAVE_TEST_KEY", std::string(TEST_KEY).c_str()); }
    /// Writes a file into the test folder and returns its path.
    std::string Write(const char* name, std::string_view text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    engine::test::ScopedEnv env;
    engine::test::TestDir dir;
};

TEST_F(SaveToolTest, DecodesAndEncodesTheStoredForm) {
    const ToolRun decoded = Tool("decode --compact '" + std::string(FULL_STORED) + "'");
    EXPECT_EQ(0, decoded.exitCode);
    EXPECT_EQ(std::string(FULL_JSON) + "\n", decoded.out);

    const ToolRun encoded = Tool("encode < '" + Write("record.json", FULL_JSON) + "'");
    EXPECT_EQ(0, encoded.exitCode);
    EXPECT_EQ(std::string(FULL_STORED) + "\n", encoded.out);
}

TEST_F(SaveToolTest, RefusesWhatTheGameWouldNotLoad) {
    EXPECT_EQ(1, Tool("decode 'not a save'").exitCode);
    EXPECT_EQ(1, Tool("encode '" + Write("keys.json", R"({"currentKey":7})") + "'").exitCode);
    EXPECT_EQ(2, Tool("--key-env SAVE_TEST_NO_SUCH_VARIABLE decode x").exitCode);
}

TEST_F(SaveToolTest, RepairsADataFolderAndDecodesIt) {
    {
        engine::SqlitePreferences prefs(dir / "prefs.sqlite");
        prefs.SetString(GAME_DATA_KEY, PARTIAL_STORED);
    }
    const std::string dataDir = " --data-dir '" + dir.path().string() + "'";
    EXPECT_EQ(0, Tool("repair" + dataDir).exitCode);
    const ToolRun decoded = Tool("decode --compact" + dataDir);
    EXPECT_EQ(0, decoded.exitCode);
    EXPECT_NE(std::string::npos, decoded.out.find(R"("currentStageNo":3,)")) << decoded.out;
    EXPECT_NE(std::string::npos, decoded.out.find(R"("currentCoin":30,)")) << decoded.out;
    EXPECT_NE(std::string::npos, decoded.out.find(R"("currentTrailEffectList":[0],)"));

    EXPECT_EQ(1, Tool("decode --data-dir '" + (dir / "missing").string() + "'").exitCode);
}

TEST_F(SaveToolTest, ListsTheKeptCopiesAndRestoresOne) {
    std::string copy;
    {
        engine::SqlitePreferences prefs(dir / "prefs.sqlite");
        prefs.SetString(GAME_DATA_KEY, "damaged");
        prefs.SetString(GAME_DATA_BACKUP_KEY, PARTIAL_STORED);
        prefs.SetString(GAME_DATA_UNREADABLE_KEY, std::string(BAD_PADDING_STORED));
        copy = UnreadableSaves::Keep(prefs, FULL_STORED).value_or("");
    }
    const std::string dataDir = " --data-dir '" + dir.path().string() + "'";
    const ToolRun listed = Tool("list" + dataDir);
    EXPECT_EQ(0, listed.exitCode);
    const std::string expected =
        "GameData                              unreadable: not Base64 text\n"
        "GameData.backup                       record: stage 3, 30 coins, 0 keys, 0 characters\n"
        "GameData.unreadable                   unreadable: the padding does not verify: another "
        "key or damaged bytes\n" +
        copy + "  record: stage 7, 1250 coins, 2 keys, 2 characters\n";
    EXPECT_EQ(expected, listed.out);

    const struct {
        const char* args;
        int exitCode;
    } refused[] = {{" --pref GameData.unreadable", 1},  // another key's
                   {" --pref GameData.nothing", 1},
                   {"", 2}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.args);
        EXPECT_EQ(r.exitCode, Tool("restore" + dataDir + r.args).exitCode);
    }
    EXPECT_EQ(listed.out, Tool("list" + dataDir).out) << "a refused restore changes nothing";

    EXPECT_EQ(0, Tool("restore" + dataDir + " --pref " + copy).exitCode);
    EXPECT_EQ(std::string(FULL_JSON) + "\n", Tool("decode --compact" + dataDir).out);
    // The value it replaced is kept like any other.
    EXPECT_NE(std::string::npos, Tool("list" + dataDir).out.find("unreadable: not Base64 text"));
}

}  // namespace
