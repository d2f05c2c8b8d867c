// The data checker: clean on the shipped tables, and on a broken copy it names each bad cell as
// file:row:column, through its library function and through the ragswing-data binary.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/ragswing-data/DataCheck.h"

namespace fs = std::filesystem;

namespace {

// Runs CheckTables over table folders and compares the formatted problems with the expected text,
// so the wording, row and column of a message are all part of the contract. Most tests copy or
// write tables into the fixture's temporary folder, damage chosen cells with Replace, and read the
// result back through Lines, which cuts the folder off each path. CheckTableBytes covers single
// tables held in memory, and the last test runs the built binary for its exit codes and printed
// output. The source tree is only read; changes go to the temporary folder, which SetUp empties
// and TearDown removes.
const fs::path kAssets = fs::path(RAGSWING_SOURCE_DIR) / "assets";
const fs::path kTables = kAssets / "StreamingAssets/Table";

// Binary mode keeps "\r\n" and a byte-order mark as they are on disk. The patterns given to
// Replace and the searches for line ends depend on those exact bytes.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Rows of the shipped stage table: the stage numbers run from 1 to this.
int ShippedStages() {
    const std::string text = ReadText(kTables / "Table_Stage.csv");
    // Starting at -1 lets the header line bring the count to 0, so a header with twelve stage rows
    // gives 12.
    int rows = -1;  // the header
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        // A line counts when at least two characters precede its "\n", so a bare "\n" (end == at)
        // and a bare "\r\n" (end == at + 1) are both passed over. A last line without a line break
        // counts too, since the loop is entered only while text remains.
        if (end == std::string::npos ? at < text.size() : end > at + 1) ++rows;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return rows;
}

void WriteText(const fs::path& file, const std::string& text) {
    // The resource tests write files several folders deep, and opening an ofstream does not create
    // missing folders.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Changes only the first match, so a pattern has to be long enough to hit the intended row: a
// leading "\r\n" ties it to the start of a line.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadText(file);
    const size_t at = text.find(from);
    // Stops the edit when the shipped table no longer holds the pattern, and prints the pattern.
    // The assertion returns from Replace alone; the calling test is marked failed but runs on.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteText(file, text);
}

// Makes expected lines independent of the temporary folder: "<dir>/Table_Stage.csv:8:1: ..."
// becomes "Table_Stage.csv:8:1: ...". A line that does not start with the folder is kept whole,
// and the order of the problems is kept too.
std::vector<std::string> Lines(const DataCheckResult& result, const fs::path& dir) {
    std::vector<std::string> lines;
    for (const TableProblem& p : result.problems) {
        std::string line = FormatProblem(p);
        const std::string prefix = dir.string() + "/";
        if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
        lines.push_back(line);
    }
    return lines;
}

class DataCheckTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name together keep tests that run at the same time in separate
        // processes out of each other's folder.
        dir_ = fs::temp_directory_path() /
               ("ragswing-data-check-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, since stray
        // tables would change the results.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(DataCheckTest, ShippedTablesAreClean) {
    // The last option turns the search for named resources off, so this covers the tables'
    // contents alone; a later test repeats it with resources on.
    const DataCheckResult result = CheckTables({kTables, kAssets, false});
    EXPECT_EQ(Lines(result, kTables), std::vector<std::string>{});
    EXPECT_EQ(result.tablesRead, 7);
    EXPECT_NE(FormatSummary(result).find(": 7 of 7 tables read"), std::string::npos);
}

TEST_F(DataCheckTest, BrokenCopyNamesEveryBadCell) {
    // Without a recursive option this copies the files directly inside the table folder, which is
    // all the checker needs here.
    fs::copy(kTables, dir_);
    Replace(dir_ / "Table_HorizontalBar.csv", "2,500,", "2,cheap,");
    Replace(dir_ / "Table_HorizontalBar.csv", "3,800,", "3,-800,");
    // One edit, two gaps: 7 disappears and the highest number becomes 70, so the numbers between
    // the last shipped stage and 70 are missing as well.
    Replace(dir_ / "Table_Stage.csv", "\r\n7,02,", "\r\n70,02,");
    Replace(dir_ / "Table_Stage.csv", "Stage_10,1", "Stage_10,2");
    Replace(dir_ / "Table_Common.csv", "MaxKeyCount,3", "MaxKeyCount,5");
    // The three ratios must total 100, so raising one from 20 to 25 gives the 105 in the message.
    Replace(dir_ / "Table_Common.csv", "X5ADRatio,20", "X5ADRatio,25");
    // One more coin box takes the reward box from 9 to 10, just past MaxItemCount.
    Replace(dir_ / "Table_Common.csv", "Reward_Coin2,3", "Reward_Coin2,4");
    Replace(dir_ / "Table_BathRoom.csv", "0,1,0,BathRoom_Wall_01,1.0", "0,1,0,BathRoom_Wall_01,0");
    // Repeats number 0 and removes number 1, which gives two problems: the duplicate at its cell
    // and the gap for the whole file.
    Replace(dir_ / "Table_Character.csv", "1,Character_Ninja", "0,Character_Ninja");
    // Drops the row's last value, leaving eight cells under nine headings; the problem is placed
    // at the absent ninth cell.
    Replace(dir_ / "Table_StageClearReward.csv", "1,2,2,3,3,4,5,6,8", "1,2,2,3,3,4,5,6");
    Replace(dir_ / "Table_TrailEffect.csv", "\r\n5,", "\r\n5.5,");

    const DataCheckResult result = CheckTables({dir_, kAssets, false});
    // Mostly rules that span several rows. Such a problem belongs to no single cell, so it carries
    // row 0 and column 0.
    const std::vector<std::string> expected = {
        "Table_Common.csv:13:2: column \"Value\": 5 is outside 1 to 3",
        "Table_Common.csv:0:0: MaxItemCount is 9, but a reward box holds 10 (the item and the "
        "coin boxes)",
        "Table_Common.csv:0:0: X3ADRatio, X4ADRatio and X5ADRatio add up to 105, not 100",
        "Table_Stage.csv:0:0: stage numbers must run from 1 to 70 without gaps: 7 is missing",
        // One line per gap, however many numbers it spans.
        "Table_Stage.csv:0:0: stage numbers must run from 1 to 70 without gaps: " +
            std::to_string(ShippedStages() + 1) + " to 69 are missing",
    };
    const std::vector<std::string> lines = Lines(result, dir_);
    for (const std::string& line : expected) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
    // Problems tied to single rows, apart from the character gap. Rows and columns count from 1
    // with the header as row 1, so stage 10 is row 11, while bar 2 is row 4 because bar numbers
    // start at 0.
    const std::vector<std::string> cells = {
        "Table_Stage.csv:11:7: column \"Bonus\": 2 is outside 0 to 1",
        "Table_Character.csv:3:1: Already contains character number : 0",
        "Table_Character.csv:0:0: character numbers must run from 0 to 6 without gaps: 1 is "
        "missing",
        "Table_HorizontalBar.csv:4:2: column \"Price\": \"cheap\" is not an integer",
        "Table_HorizontalBar.csv:5:2: column \"Price\": -800 is below 0",
        "Table_TrailEffect.csv:7:1: column \"Type\": \"5.5\" is not an integer",
        "Table_BathRoom.csv:2:5: column \"ImageSize\": 0 is not above 0",
        "Table_StageClearReward.csv:3:9: column \"8\" is missing from the row",
    };
    for (const std::string& line : cells) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
    // A lower bound of 5 + 8 = 13, because one bad cell may cause further problems that the two
    // lists do not name.
    EXPECT_GE(result.problems.size(), expected.size() + cells.size());
}

TEST_F(DataCheckTest, HugeNumbersAreReportedWithoutWalkingThem) {
    // Each of these once had the checker walk (or sum) up to the number itself.
    fs::copy(kTables, dir_);
    // The number is rejected at its cell, and since it does not count as a character the gap check
    // sees only that 1 is missing from 0 to 6.
    Replace(dir_ / "Table_Character.csv", "\r\n1,Character_Ninja", "\r\n100000000,Character_Ninja");
    // The rejected number must not stretch the range either: the gap message still ends at the
    // last shipped stage, not at 2147483647.
    Replace(dir_ / "Table_Stage.csv", "\r\n7,02,", "\r\n2147483647,02,");
    // The other boxes add 5, so the total is 2147483647 + 5 = 2147483652. That no longer fits a
    // 32-bit int, so the sum has to be made in a wider type to be reported correctly.
    Replace(dir_ / "Table_Common.csv", "Reward_Coin1,4,", "Reward_Coin1,2147483647,");

    const std::vector<std::string> lines = Lines(CheckTables({dir_, kAssets, false}), dir_);
    const std::vector<std::string> expected = {
        "Table_Common.csv:0:0: MaxItemCount is 9, but a reward box holds 2147483652 (the item and "
        "the coin boxes)",
        "Table_Common.csv:0:0: a reward box of 2147483652 boxes is more than the game can count "
        "(at most 2147483647)",
        "Table_Stage.csv:0:0: stage numbers must run from 1 to " + std::to_string(ShippedStages()) +
            " without gaps: 7 is missing",
        "Table_Stage.csv:8:1: column \"No\": 2147483647 is above 100000, the highest row number "
        "a table may use",
        "Table_Character.csv:0:0: character numbers must run from 0 to 6 without gaps: 1 is "
        "missing",
        "Table_Character.csv:3:1: column \"No\": 100000000 is above 100000, the highest row "
        "number a table may use",
    };
    // Compares the whole list, so it also fixes the order (Common, Stage, Character, with a file's
    // 0:0 lines before its cell lines) and shows that a huge number brings no extra problems.
    EXPECT_EQ(lines, expected);
}

TEST_F(DataCheckTest, WhatTheGameSkipsSilentlyIsReported) {
    // The shipped stages with a blank line after the fourth: the stages after it are never read.
    std::string stages = ReadText(kTables / "Table_Stage.csv");
    std::size_t fifth = 0;
    for (int line = 0; line < 5; ++line) fifth = stages.find("\r\n", fifth) + 2;
    stages.insert(fifth, "\r\n");
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string_view table;
        // A std::string rather than a C string, because the NUL case needs its full length: its
        // literal has the s suffix, without which the text would end at the "\0".
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"rows after a blank line",
         table_files::Stage,
         stages,
         {"Table_Stage.csv:6:0: a blank line (or an empty first cell) ends the table here: the " +
          std::to_string(ShippedStages() - 4) + " rows after it are ignored"}},
        {"more cells than the header",
         table_files::Character,
         "No,Prefab,Image\n0,Character_Basic,Character Basic, the first\n",
         {"Table_Character.csv:2:4: the row has 4 cells, the header 3: the game ignores the rest "
          "(a comma in a text needs quotes)"}},
        {"a NUL byte",
         table_files::Character,
         "No,Prefab,Image\n0,Character\0Basic,Basic\n"s,
         {"Table_Character.csv:2:2: column \"Prefab\" holds a NUL byte"}},
        {"an unknown column",
         table_files::Character,
         "No,Prefab,Image,Colour,Description\n0,A,A,red,the first character\n",
         {"Table_Character.csv:1:4: unknown column \"Colour\" (the game ignores it)"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        // No folders are given, as the bytes come from memory. The problems then carry the bare
        // table name and need no prefix removed.
        for (const TableProblem& p : CheckTableBytes(c.table, c.text, {{}, {}, false}).problems) {
            lines.push_back(FormatProblem(p));
        }
        // An exact match, so each table yields its one problem and nothing else. In the last case
        // this also shows that Description is an accepted column while Colour is not.
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST_F(DataCheckTest, NamedResourcesMustExist) {
    const fs::path tables = dir_ / "Table";
    WriteText(tables / "Table_Character.csv",
              "No,Prefab,Image\n0,Character_Basic,Character_Basic\n");
    // Supplies the prefab but not the image, so just the third column of row 2 can fail.
    WriteText(dir_ / "Resources/Prefabs/Character/Character_Basic.prefab.json", "{}");

    // The folder holds one table, so the checker also complains about the absent ones; keeping
    // only the character lines leaves the resource check to be compared.
    auto characterLines = [&](bool resources) {
        std::vector<std::string> lines;
        for (const std::string& line : Lines(CheckTables({tables, dir_, resources}), tables)) {
            if (line.rfind("Table_Character.csv", 0) == 0) lines.push_back(line);
        }
        return lines;
    };
    EXPECT_EQ(characterLines(true),
              std::vector<std::string>{"Table_Character.csv:2:3: no resource "
                                       "Resources/Sprites/UI/Character/Character_Basic.png"});
    EXPECT_EQ(characterLines(false), std::vector<std::string>{});
    // The other six tables are missing, each named once.
    const DataCheckResult result = CheckTables({tables, dir_, false});
    EXPECT_EQ(result.tablesRead, 1);
    EXPECT_EQ(Lines(result, tables).front(), "Table_Common.csv:0:0: no file Table/Table_Common");
}

// Unlike the first test this one follows the names in the cells to files, so it can fail when an
// asset is moved or deleted although no table changed.
TEST_F(DataCheckTest, ShippedTablesAndEveryResourceTheyNameAreClean) {
    EXPECT_EQ(Lines(CheckTables({kTables, kAssets, true}), kTables), std::vector<std::string>{});
}

TEST_F(DataCheckTest, AStagesProgressRowHasAMarkerPerBarAndOneForTheGoal) {
    // A stage of two bars (a variant of a base that has none) and rows of two and three markers,
    // the markers nested as prefab instances the way the shipped rows are.
    const fs::path tables = dir_ / "Table";
    // Both stages use the same prefab and differ in their progress row, so a difference in the
    // result comes from the markers.
    WriteText(tables / "Table_Stage.csv",
              "No,Folder,Prefab,Name,Progress,ImageName,Bonus\n"
              "1,01,Stage_01,A,Progress_2,Stage_01,0\n"
              "2,01,Stage_01,B,Progress_3,Stage_01,0\n");
    const fs::path res = dir_ / "Resources";
    // The base lists no bars, so a count taken from it without the variant's override would be 0
    // instead of 2.
    WriteText(res / "Prefabs/Stage/Base.prefab.json",
              R"({"name": "Base", "components": [{"type": "Stage", "horizontalBars": []}]})");
    WriteText(res / "Prefabs/Stage/01/Stage_01.prefab.json",
              R"({"prefab": "Prefabs/Stage/Base", "set": [{"path": "", "component": "Stage",
                  "fields": {"horizontalBars": [{"ref": "A"}, {"ref": "B"}]}}]})");
    // An empty file is enough to satisfy the image lookup, which would otherwise add a line for
    // each stage.
    WriteText(res / "Sprites/UI/Stage/Stage_01.png", "");
    const fs::path rows = res / "Prefabs/UI/Item/StageProgress";
    WriteText(rows / "Marker.prefab.json",
              R"({"name": "Marker", "components": [{"type": "Item_Progress", "no": 0}]})");
    WriteText(rows / "Progress_2.prefab.json",
              R"({"name": "Row", "children": [{"prefab": "Prefabs/UI/Item/StageProgress/Marker"},
                  {"prefab": "Prefabs/UI/Item/StageProgress/Marker"}]})");
    // One marker is a direct child and two sit under "More". The three are found only by
    // descending the whole tree, and they match two bars plus the goal, so stage 2 stays silent.
    WriteText(rows / "Progress_3.prefab.json",
              R"({"name": "Row", "children": [{"prefab": "Prefabs/UI/Item/StageProgress/Marker"},
                  {"name": "More", "children": [{"prefab": "Prefabs/UI/Item/StageProgress/Marker"},
                  {"prefab": "Prefabs/UI/Item/StageProgress/Marker"}]}]})");
    std::vector<std::string> stageLines;
    for (const std::string& line : Lines(CheckTables({tables, dir_, true}), tables))
        if (line.rfind("Table_Stage.csv", 0) == 0) stageLines.push_back(line);
    EXPECT_EQ(stageLines,
              std::vector<std::string>{"Table_Stage.csv:2:5: column \"Progress\": Progress_2 has 2 "
                                       "markers, the stage's 2 bars and the goal need 3"});
}

TEST_F(DataCheckTest, EveryScoreBoardMultiplierHasAPlateMaterialOnTheBoard) {
    // A step prefab with materials for 0 to 4, and a reward row that reaches x 5 and x 12.
    const fs::path tables = dir_ / "Table";
    // Row 0 stops at 4, the last multiplier with a material, and must pass. Row 1 has 5 in its
    // sixth cell, just past the end, and 12 in its ninth, far past it.
    WriteText(tables / "Table_StageClearReward.csv",
              "Type,1,2,3,4,5,6,7,8\n0,1,2,3,4,4,4,4,4\n1,1,2,3,4,5,4,4,12\n");
    // Five entries serve the multipliers 0 to 4, because the multiplier itself is the index; x 5
    // would need a sixth.
    WriteText(dir_ / "Resources/Prefabs/Goal/ScoreBoard/ScoreBoardStep.prefab.json",
              R"({"name": "Step", "components": [{"type": "ScoreBoadStep",
                  "materials": [{"asset": "M"}, {"asset": "M"}, {"asset": "M"}, {"asset": "M"},
                                {"asset": "M"}]}]})");
    std::vector<std::string> lines;
    for (const std::string& line : Lines(CheckTables({tables, dir_, true}), tables))
        if (line.rfind("Table_StageClearReward.csv", 0) == 0) lines.push_back(line);
    const std::string step = "Prefabs/Goal/ScoreBoard/ScoreBoardStep lists 5)";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Table_StageClearReward.csv:3:6: column \"5\": the score board's steps "
                         "have no plate material for x 5 (" + step,
                         "Table_StageClearReward.csv:3:9: column \"8\": the score board's steps "
                         "have no plate material for x 12 (" + step}));
}

TEST_F(DataCheckTest, NonAsciiTextWithoutAByteOrderMarkIsFlagged) {
    // The character table's names, written four ways: only a marked file says its encoding.
    const std::string header = "No,Prefab,Image,Name\n0,Character_Basic,Character_Basic,";
    // C4 and C5 can each lead a two-byte UTF-8 sequence, and A1 and B2 can each follow one.
    // Decoding therefore succeeds with the wrong letters, and only the absent mark can raise the
    // warning.
    const std::string eucKrChicken = "\xC4\xA1\xC5\xB2";  // "치킨" in EUC-KR: valid UTF-8 too
    // BF is a continuation byte and cannot start a UTF-8 character, so the checker falls back to
    // CP949 and its message says so.
    const std::string eucKrDragon = "\xBF\xEB";           // "용" in EUC-KR: not UTF-8
    struct Case {
        const char* what;
        std::string bytes;
        std::string problem;  // empty: none
    };
    const Case cases[] = {
        {"marked UTF-8", "\xEF\xBB\xBF" + header + "\xEC\xB9\x98\xED\x82\xA8\n", ""},
        {"plain ASCII", header + "Chicken\n", ""},
        {"EUC-KR that reads as UTF-8", header + eucKrChicken + "\n",
         "Table_Character.csv:2:0: non-ASCII text in a file without a byte-order mark (read as "
         "UTF-8, which may not be what it was written in); save the table as UTF-8 with a "
         "byte-order mark"},
        {"EUC-KR that is not UTF-8", header + eucKrDragon + "\n",
         "Table_Character.csv:2:0: non-ASCII text in a file without a byte-order mark (read as "
         "CP949"},
    };
    for (const Case& c : cases) {
        WriteText(dir_ / "Table_Character.csv", c.bytes);
        std::vector<std::string> found;
        // The other tables are absent from the folder and bring problems of their own, so only
        // lines about the mark are kept.
        for (const std::string& line : Lines(CheckTables({dir_, dir_, false}), dir_))
            if (line.find("byte-order mark") != std::string::npos) found.push_back(line);
        if (c.problem.empty()) {
            EXPECT_EQ(found, std::vector<std::string>{}) << c.what;
        } else {
            ASSERT_EQ(found.size(), 1u) << c.what;
            // Compares the start of the line only, as the last case gives just the beginning of
            // its message.
            EXPECT_EQ(found[0].rfind(c.problem, 0), 0u) << c.what << ": " << found[0];
        }
    }
}

TEST_F(DataCheckTest, BinaryExitCodes) {
    const std::string tool = std::string(RAGSWING_BINARY_DIR) + "/bin/ragswing-data";
    fs::copy(kTables, dir_);
    // The shell sends standard output to a file, and WEXITSTATUS takes the exit code out of the
    // wait status that std::system returns. The output file lies among the tables, and the clean
    // run shows that the checker does not mind it.
    auto run = [&](const std::string& args) {
        const std::string out = (dir_ / "out.txt").string();
        const int status = std::system((tool + " " + args + " > " + out).c_str());
        return std::pair{WEXITSTATUS(status), ReadText(out)};
    };
    auto [cleanCode, cleanOut] = run("check --no-resources --tables " + dir_.string());
    EXPECT_EQ(cleanCode, 0) << cleanOut;
    EXPECT_NE(cleanOut.find("0 problems"), std::string::npos) << cleanOut;

    Replace(dir_ / "Table_HorizontalBar.csv", "2,500,", "2,cheap,");
    auto [badCode, badOut] = run("check --no-resources --tables " + dir_.string());
    EXPECT_EQ(badCode, 1);
    // The binary prints the full path, unlike the shortened lines of the other tests. The closing
    // "\n" makes sure that nothing follows the message.
    EXPECT_NE(badOut.find((dir_ / "Table_HorizontalBar.csv").string() +
                          ":4:2: column \"Price\": \"cheap\" is not an integer\n"),
              std::string::npos)
        << badOut;
    // A single problem is counted in the singular, while none is printed as "0 problems".
    EXPECT_NE(badOut.find("1 problem\n"), std::string::npos) << badOut;

    // Exit code 2 marks a wrong command line, kept apart from 1 for tables with problems so that a
    // script can tell them apart.
    EXPECT_EQ(run("frobnicate").first, 2);
    const std::string err = (dir_ / "err.txt").string();
    // Run again by hand because the helper captures only standard output, and this message goes to
    // standard error.
    const int status = std::system((tool + " frobnicate 2> " + err).c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(ReadText(err).find("ragswing-data: unknown subcommand \"frobnicate\" (give check)"),
              std::string::npos)
        << ReadText(err);
}

}  // namespace
