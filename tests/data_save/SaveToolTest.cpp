// ragswing-save as support staff run it: decode, encode and repair through the real binary.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "engine/storage/SqlitePreferences.h"
#include "game/data/save/AES256Cipher.h"
#include "game/data/save/UnreadableSaves.h"
#include "game/data/save/UserDataCodec.h"
#include "tests/base/RunCommand.h"
#include "tests/base/ScopedEnv.h"
#include "tests/base/TestDir.h"
#include "tests/data_save/SaveFixtures.h"

namespace {

using namespace save_test;

using engine::test::CommandRun;
using engine::test::Quoted;

/// Runs the tool with the test key in SAVE_TEST_KEY; `args` are shell words (quoted by callers).
CommandRun Tool(const std::string& args) {
    // The arguments reach a shell unquoted, so a caller can pass a redirection such as "< file".
    // The helper's own --key-env stands in front of them; a caller may add a second one, and the
    // test of the unset variable expects that later one to count.
    return engine::test::RunCommand(std::string(RAGSWING_BINARY_DIR) +
                                    "/bin/ragswing-save --key-env SAVE_TEST_KEY " + args);
}

/// A JSON value of `depth` arrays inside each other.
std::string Nested(int depth) {
    // Nested(2) gives "[[]]". The text is valid JSON at any depth from 1 up, so a refusal of it
    // has to come from a depth limit and not from a syntax error.
    return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
}

/// Every file in `folder` with a digest of its bytes, to see that a command changed nothing.
std::map<std::string, std::size_t> Contents(const std::filesystem::path& folder) {
    // directory_iterator gives entries in no fixed order; the map sorts them by name, so two
    // snapshots can be compared with ==.
    std::map<std::string, std::size_t> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // istreambuf_iterator takes the bytes as they are, white space included, and the empty
        // braces stand for the end of the stream.
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        // The value of std::hash holds only within one run of a program, which is enough here
        // because both snapshots are taken by the same test.
        files[entry.path().filename().string()] = std::hash<std::string>{}(bytes);
    }
    return files;
}

// gtest builds a new fixture object for each test, so the files written by one test are not in the
// folder another one uses. The tool runs as a separate process and meets the test only through the
// environment, this folder, its output and its exit code.
class SaveToolTest : public testing::Test {
protected:
    // The variable has to be set before the tool is started, since a child process gets a copy of
    // the environment. The string is built because a string_view does not promise the closing zero
    // that c_str() gives.
    void SetUp() override { env.Set("SAVE_TEST_KEY", std::string(TEST_KEY).c_str()); }
    /// Writes a file into the test folder and returns its path.
    std::string Write(const char* name, std::string_view text) {
        // The temporary stream is destroyed at the end of this statement, so the file is written
        // out and closed before a command is given its path. A second Write under the same name
        // replaces the contents.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    engine::test::ScopedEnv env;
    engine::test::TestDir dir;
};

TEST_F(SaveToolTest, DecodesAndEncodesTheStoredForm) {
    // Single quotes are enough here: Base64 text contains letters, digits, "+", "/" and "=", but
    // no quote.
    const CommandRun decoded = Tool("decode --compact '" + std::string(FULL_STORED) + "'");
    EXPECT_EQ(0, decoded.exitCode);
    // With --compact the JSON comes out byte for byte as it was encrypted, and the tool adds one
    // line end.
    EXPECT_EQ(std::string(FULL_JSON) + "\n", decoded.out);

    // No file is named, so encode takes the record from stdin; the other encode calls cover the
    // file argument.
    const CommandRun encoded = Tool("encode < '" + Write("record.json", FULL_JSON) + "'");
    EXPECT_EQ(0, encoded.exitCode);
    EXPECT_EQ(std::string(FULL_STORED) + "\n", encoded.out);
}

// Exit code 1 stands for data that is refused, 2 for a command line that cannot be carried out,
// here because the variable named for the key is not set.
TEST_F(SaveToolTest, RefusesWhatTheGameWouldNotLoad) {
    EXPECT_EQ(1, Tool("decode 'not a save'").exitCode);
    EXPECT_EQ(1, Tool("encode '" + Write("keys.json", R"({"currentKey":7})") + "'").exitCode);
    EXPECT_EQ(2, Tool("--key-env SAVE_TEST_NO_SUCH_VARIABLE decode x").exitCode);
}

TEST_F(SaveToolTest, RepairsADataFolderAndDecodesIt) {
    {
        // The inner scope closes the database before the tool opens the same file from its own
        // process.
        engine::SqlitePreferences prefs(dir / "prefs.sqlite");
        prefs.SetString(GAME_DATA_KEY, PARTIAL_STORED);
    }
    const std::string dataDir = " --data-dir '" + dir.path().string() + "'";
    EXPECT_EQ(0, Tool("repair" + dataDir).exitCode);
    const CommandRun decoded = Tool("decode --compact" + dataDir);
    EXPECT_EQ(0, decoded.exitCode);
    // The comma belongs to the search: without it a stage of 30 would match as well.
    EXPECT_NE(std::string::npos, decoded.out.find(R"("currentStageNo":3,)")) << decoded.out;
    EXPECT_NE(std::string::npos, decoded.out.find(R"("currentCoin":30,)")) << decoded.out;
    // The stored text has no trail list at all, so the [0] is what the repair put in, the one
    // trail a new player owns.
    EXPECT_NE(std::string::npos, decoded.out.find(R"("currentTrailEffectList":[0],)"));

    // A folder that does not exist is an error for decode, whereas agree creates the one it is
    // given.
    EXPECT_EQ(1, Tool("decode --data-dir '" + (dir / "missing").string() + "'").exitCode);
}

TEST_F(SaveToolTest, UsageMistakesAreNamedAfterTheToolsName) {
    // The binary is called directly and not through Tool(), whose leading --key-env would change
    // the command lines under test, above all the one with no arguments.
    const std::string tool = std::string(RAGSWING_BINARY_DIR) + "/bin/ragswing-save";
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"", 2, "ragswing-save: give a subcommand: decode, encode, repair, agree, list or restore"},
        {"frobnicate", 2, "ragswing-save: unknown subcommand \"frobnicate\""},
        {"--bogus decode", 2, "ragswing-save: unknown option --bogus"},
        {"decode --bogus", 2, "ragswing-save: unknown option --bogus for decode"},
        {"encode a.json b.json", 2, "ragswing-save: unexpected argument \"b.json\" for encode"},
        {"decode --key-env SAVE_TEST_NO_SUCH_VARIABLE x", 2,
         "ragswing-save: environment variable SAVE_TEST_NO_SUCH_VARIABLE is not set"},
        // The key's variable after the subcommand is the same option as before it.
        {"decode --compact --key-env SAVE_TEST_KEY " + Quoted(std::string(FULL_STORED)), 0, ""},
    };
    for (const Case& c : cases) {
        // Stdin is empty, so a subcommand that falls back to reading it gets the end of input at
        // once instead of waiting for a terminal.
        const CommandRun run = engine::test::RunCommand(tool + " " + c.args + " < /dev/null");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.err;
        // The last row expects success and has an empty message; find("") returns 0, so this check
        // then passes whatever is on stderr.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    }
}

TEST_F(SaveToolTest, EncodeRefusesWhatIsNotAWholePlayerRecordUnlessAskedToRepairIt) {
    std::string wrongCoin(FULL_JSON);
    // "1250" occurs once in FULL_JSON, as the coins. The four digits give way to a quoted word, so
    // the text stays valid JSON and just the field's type is wrong.
    wrongCoin.replace(wrongCoin.find("1250"), 4, "\"many\"");
    std::string negativeCoin(FULL_JSON);
    negativeCoin.replace(negativeCoin.find("1250"), 4, "-5");
    struct Case {
        const char* name;
        std::string json;
        std::string message;  // the refusal without --repair
    };
    // The message names the first fault in field order: "{}" stops at agreement, the first field,
    // while the partial record has that one and stops at currentStageNo, the next.
    const Case cases[] = {
        {"empty.json", "{}", "agreement: missing"},
        {"partial.json", R"({"agreement":true,"currentCoin":30})", "currentStageNo: missing"},
        {"wrong.json", wrongCoin, "currentCoin: expected a 32-bit whole number"},
        {"negative.json", negativeCoin, "currentCoin: negative (-5)"},
        {"list.json", "[1,2]", "not a record: the JSON text is not an object"},
    };
    for (const Case& c : cases) {
        const std::string file = Write(c.name, c.json);
        const CommandRun refused = Tool("encode " + Quoted(file));
        EXPECT_EQ(refused.exitCode, 1) << c.name;
        // The message carries the path as it was given on the command line, which is why the whole
        // of `file` is compared and not the short name.
        EXPECT_NE(refused.err.find("ragswing-save: " + file +
                                   " is not a record the game would load: " + c.message),
                  std::string::npos)
            << c.name << "\n"
            << refused.err;
        // A refusal leaves stdout empty, so output redirected to a file cannot be mistaken for a
        // stored string.
        EXPECT_EQ(refused.out, "") << c.name;
    }

    // Repaired: each missing or wrong field takes a new record's value, then the game's repair.
    const CommandRun repaired = Tool("encode --repair " + Quoted(Write("w.json", wrongCoin)));
    // Stops the test on failure, because the steps below decode what the command printed.
    ASSERT_EQ(repaired.exitCode, 0) << repaired.err;
    EXPECT_NE(repaired.err.find("currentCoin: expected a 32-bit whole number; set to 0"),
              std::string::npos)
        << repaired.err;
    UserData record;
    std::string error;
    // The last character is cut off because encode ends its output with a line end, which is no
    // part of the stored string.
    ASSERT_TRUE(UserDataCodec::Decode(repaired.out.substr(0, repaired.out.size() - 1), TEST_KEY,
                                      record, error))
        << error;
    UserData expected = FullRecord();
    // Just the faulty field is replaced; the stage, keys and lists of the same record must come
    // through untouched.
    expected.currentCoin = 0;
    EXPECT_EQ(record, expected);

    const CommandRun filled = Tool("encode --repair " + Quoted(Write("e.json", "{}")));
    ASSERT_EQ(filled.exitCode, 0) << filled.err;
    // An empty object leaves stage 0 and empty lists, which the repair has to change, so the tool
    // reports that it did something.
    EXPECT_NE(filled.err.find("the game's repair made the record playable"), std::string::npos)
        << filled.err;
    // The counterpart: a record that needs no repair yields the very string openssl made, and the
    // tool says that nothing changed.
    const CommandRun sound = Tool("encode --repair " + Quoted(Write("f.json", FULL_JSON)));
    EXPECT_EQ(sound.out, std::string(FULL_STORED) + "\n");
    EXPECT_NE(sound.err.find("the game's repair changed nothing"), std::string::npos) << sound.err;
}

TEST_F(SaveToolTest, EndlessHugeAndDeeplyNestedInputsAreRefusedQuickly) {
    // The text is encrypted directly because UserDataCodec::Encode takes a UserData and could not
    // produce it. The result may be dereferenced at once, as TEST_KEY has the 32 characters the
    // cipher asks for.
    const std::string deepStored =
        *AES256Cipher::AES_encrypt(Nested(100000), TEST_KEY);  // valid JSON, absurdly deep
    struct Case {
        std::string args;
        std::string message;
    };
    // /dev/zero never ends, so the tool must stop reading at its limit instead of looking for the
    // end first. The nested inputs stay below 1 MB and so reach the depth check: 200000 bytes of
    // JSON are padded to 200016, which makes 266688 characters of Base64.
    const Case cases[] = {
        {"encode /dev/zero", "/dev/zero is larger than 1 MB"},
        {"decode < /dev/zero", "stdin is larger than 1 MB"},
        {"encode " + Quoted(Write("deep.json", Nested(100000))), "nests deeper than 64 levels"},
        {"decode < " + Quoted(Write("deep.txt", deepStored)),
         "decrypts to JSON nested deeper than 64 levels"},
        {"decode --compact < " + Quoted(Write("deep.txt", deepStored)),
         "decrypts to JSON nested deeper than 64"},
        {"encode " + Quoted(dir.path().string()), "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        const CommandRun run = Tool(c.args);
        // The exact code matters: a tool that ran out of stack on the nesting would be ended by a
        // signal and not return 1.
        EXPECT_EQ(run.exitCode, 1) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    }
    // A record's own nesting is well inside the cap.
    EXPECT_EQ(Tool("encode " + Quoted(Write("full.json", FULL_JSON))).exitCode, 0);
}

TEST_F(SaveToolTest, DecodeChangesNothingInTheDataFolderOnlyRepairDoes) {
    {
        engine::SqlitePreferences prefs(dir / "prefs.sqlite");
        prefs.SetString(GAME_DATA_KEY, PARTIAL_STORED);
    }
    const std::string dataDir = " --data-dir " + Quoted(dir.path().string());
    // Taken after the scope above has closed the database, so that closing it cannot change the
    // folder between the two snapshots.
    auto before = Contents(dir.path());
    EXPECT_EQ(Tool("decode" + dataDir).exitCode, 0);
    // Names and digests are both compared, so an extra file left beside the database would fail
    // this just as a changed byte would.
    EXPECT_EQ(Contents(dir.path()), before) << "decode left the folder as it was";

    // The stored record lacks its lists and there is no backup yet, so the first repair writes
    // both values. The second run finds both in order and has nothing to write.
    const CommandRun first = Tool("repair" + dataDir);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_NE(first.err.find("stored record read and repaired; changed GameData, GameData.backup"),
              std::string::npos)
        << first.err;
    const CommandRun second = Tool("repair" + dataDir);
    EXPECT_NE(second.err.find("stored record read and repaired; nothing changed"),
              std::string::npos)
        << second.err;

    // A damaged preferences file: decode says so and leaves it where it is.
    std::filesystem::remove_all(dir.path());
    // remove_all took the folder itself as well, and an ofstream does not create missing folders.
    std::filesystem::create_directories(dir.path());
    // The text is the start of SQLite's file header, followed by bytes that form no valid
    // database, so the file exists but cannot be opened as one.
    Write("prefs.sqlite", std::string("SQLite format 3") + std::string(4000, '\x7f'));
    before = Contents(dir.path());
    const CommandRun damaged = Tool("decode" + dataDir);
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find((dir / "prefs.sqlite").string() + " cannot be read: corrupt"),
              std::string::npos)
        << damaged.err;
    EXPECT_EQ(Contents(dir.path()), before) << "nothing moved aside, nothing created";
}

TEST_F(SaveToolTest, AgreeRecordsTheTermsAcceptedOnceAndSaysSoAgain) {
    const std::string dataDir = " --data-dir '" + dir.path().string() + "'";
    // The folder holds no preferences yet, so this also shows that agree can start from nothing.
    const CommandRun first = Tool("agree" + dataDir);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.err.find("the player has agreed to the terms"), std::string::npos) << first.err;
    const CommandRun shown = Tool("decode --compact" + dataDir);
    EXPECT_NE(shown.out.find(R"("agreement":true)"), std::string::npos) << shown.out;
    // Repeating the command is no error: the exit code stays 0 and just the message differs.
    const CommandRun again = Tool("agree" + dataDir);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.err.find("had already agreed"), std::string::npos) << again.err;
    // A new player's folder is made (the game makes it on its first run otherwise).
    EXPECT_EQ(Tool("agree --data-dir '" + (dir / "new" / "player").string() + "'").exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "new" / "player" / "prefs.sqlite"));
}

TEST_F(SaveToolTest, ListsTheKeptCopiesAndRestoresOne) {
    std::string copy;
    {
        // One value of each sort the list has to show: a record that is not Base64, a readable
        // backup, a copy under the name without a time, and a copy with one.
        engine::SqlitePreferences prefs(dir / "prefs.sqlite");
        prefs.SetString(GAME_DATA_KEY, "damaged");
        prefs.SetString(GAME_DATA_BACKUP_KEY, PARTIAL_STORED);
        prefs.SetString(GAME_DATA_UNREADABLE_KEY, std::string(BAD_PADDING_STORED));
        // Keep returns the name it chose, which depends on the clock, so the test uses that name
        // below. If nothing was kept, the empty name makes the comparison of the listing fail
        // instead of ending the program.
        copy = UnreadableSaves::Keep(prefs, FULL_STORED).value_or("");
    }
    const std::string dataDir = " --data-dir '" + dir.path().string() + "'";
    const CommandRun listed = Tool("list" + dataDir);
    EXPECT_EQ(0, listed.exitCode);
    // The record comes first, then the backup, then the copies. PARTIAL_STORED has no character
    // list and no key count, hence the zeros; list shows the values as stored, before any repair.
    const std::string expected =
        "GameData                              unreadable: not Base64 text\n"
        "GameData.backup                       record: stage 3, 30 coins, 0 keys, 0 characters\n"
        "GameData.unreadable                   unreadable: the padding does not verify: another "
        "key or damaged bytes\n" +
        copy + "  record: stage 7, 1250 coins, 2 keys, 2 characters\n";
    EXPECT_EQ(expected, listed.out);

    // A copy that cannot be read and a name that does not exist are refused as data (1); leaving
    // out --pref is a usage mistake (2).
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
    // The whole listing is compared, so this also catches a copy added by a restore that was then
    // refused.
    EXPECT_EQ(listed.out, Tool("list" + dataDir).out) << "a refused restore changes nothing";

    EXPECT_EQ(0, Tool("restore" + dataDir + " --pref " + copy).exitCode);
    // FULL_JSON needs no repair, so the restored record reads back byte for byte. "GameData" is
    // now a record, so the text looked for below can come only from a kept copy of "damaged".
    EXPECT_EQ(std::string(FULL_JSON) + "\n", Tool("decode --compact" + dataDir).out);
    // The value it replaced is kept like any other.
    EXPECT_NE(std::string::npos, Tool("list" + dataDir).out.find("unreadable: not Base64 text"));
}

}  // namespace
