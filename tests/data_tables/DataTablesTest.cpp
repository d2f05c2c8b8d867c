// The data tables: rows to records, the data errors with their texts, lookups, the random draws
// (fixed seed, and their distribution over many draws) and the shipped tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/math/Random.h"
#include "game/data/tables/DataManagerTables.h"

namespace {

// Gathers what a loader reports, so a test can check the count, texts and positions afterwards.
// The function from sink() holds a pointer to this object, so the object must stay in place and
// outlive every load that was given the sink.
struct Problems {
    std::vector<TableProblem> list;
    TableProblemSink sink() {
        // Problems are appended and not cleared, so two loads that share one Problems leave their
        // entries in call order. UnreadableTableLeavesItEmpty counts on that.
        return [this](const TableProblem& p) { list.push_back(p); };
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& p : list) out.push_back(p.message);
        return out;
    }
};

// Collects error log lines while alive.
struct LogCapture {
    std::vector<std::string> errors;
    int id = 0;
    // The listener captures this, so the capture has to stay where it was built until the
    // destructor removes the listener by its id. Lines logged before the constructor runs are not
    // seen.
    LogCapture() {
        id = engine::Log::AddMessageListener(
            [this](engine::LogLevel level, std::string_view text, std::string_view) {
                // Lower levels are dropped, so a test can compare errors with an exact list. The
                // text arrives as a view and is copied into a string that outlives the callback.
                if (level == engine::LogLevel::Error) errors.emplace_back(text);
            });
    }
    ~LogCapture() { engine::Log::RemoveMessageListener(id); }
};

// The order fixes the column numbers the stage cases expect, counted from 1: No is 1 and Bonus is
// 7. It is a plain char pointer, so it has to become a std::string before a row can be added with
// +.
const char* kStageHeader = "No,Folder,Prefab,Name,Progress,ImageName,Bonus\n";

TEST(DataTablesLoad, StageRecordsKeepTextAsWritten) {
    DataTables tables;
    Problems problems;
    // Stage 2 stands before stage 1, which lets the At(0) check at the end tell table order from
    // number order.
    const CsvTable table = csv::ParseData(std::string(kStageHeader) +
                                          "2,01,Stage_02,007,Progress_3,Stage_02,0\n"
                                          "1,01,Stage_01,첫 그네,Progress_2,Stage_01,1\n");
    tables.LoadStage(&table, problems.sink());
    EXPECT_TRUE(problems.list.empty());
    const StageData& two = tables.GetStageInfo(2);
    EXPECT_EQ(two.prefabName, "01/Stage_02");  // the folder "01" is not read as the number 1
    // Name is a text column even when its cell looks like a number. Going through an integer would
    // turn 007 into 7.
    EXPECT_EQ(two.name, "007");
    EXPECT_FALSE(two.bonus);
    EXPECT_EQ(tables.GetStageInfo(1).name, "첫 그네");
    EXPECT_TRUE(tables.GetStageInfo(1).bonus);
    // Table row order is kept.
    EXPECT_EQ(tables.stageDictionary.At(0).first, 2);
}

TEST(DataTablesLoad, MaxStageCountIsTheHighestNumber) {
    std::vector<int> numbers(20);
    for (int i = 0; i < 20; ++i) numbers[i] = i + 1;
    // The rows now run 12 down to 1 and then 13 up to 20. Taking the first row's number as the
    // maximum would give 12.
    std::reverse(numbers.begin(), numbers.begin() + 12);
    std::string content = kStageHeader;
    for (int no : numbers) content += fmt::format("{},01,S{},N,P,I,0\n", no, no);
    const CsvTable table = csv::ParseData(content);
    DataTables tables;
    tables.LoadStage(&table, {});
    EXPECT_EQ(tables.MaxStageCount(), 20);
}

// An integer column accepts any spelling whose value is a whole number that fits an int: quoted
// 300, 2.0 and 1e3 all pass. 1.5 is refused, not cut down to 1, and an empty cell is an error, not
// 0.
TEST(DataTablesLoad, NumberColumnsReadTheReadersValue) {
    struct Case {
        std::string price;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"300", true, 300},       {"\"300\"", true, 300}, {"2.0", true, 2},  {"1e3", true, 1000},
        {"-5", true, -5},         {"1.5", false, 0},      {"abc", false, 0}, {"", false, 0},
        {"3000000000", false, 0},  // beyond an int: a float, and not an integer again
    };
    for (const Case& c : cases) {
        const CsvTable table =
            csv::ParseData("No,Price,Prefab,Image\n0," + c.price + ",HorizontalBar_Steel,Bar\n");
        DataTables tables;
        Problems problems;
        tables.LoadHorizontalBar(&table, problems.sink());
        // A bad price drops the whole row. The bar is not kept with a price of 0, so the count
        // tells the two outcomes apart.
        EXPECT_EQ(tables.HorizontalbarCount(), c.ok ? 1 : 0) << c.price;
        if (c.ok) {
            EXPECT_EQ(tables.GetHorizontalBarData(0).price, c.value) << c.price;
        } else {
            ASSERT_EQ(problems.list.size(), 1u) << c.price;
            EXPECT_EQ(problems.list[0].line, 2);
            EXPECT_EQ(problems.list[0].column, 2);
        }
    }
}

// Each case runs one loader on a small table that holds exactly one problem, then checks its text,
// kind and position. The texts are compared whole, so rewording a message in a loader means
// changing it here too.
TEST(DataTablesLoad, ErrorTexts) {
    struct Case {
        const char* name;
        // The loaders share this signature, which is what lets one loop run them all through a
        // member pointer.
        void (DataTables::*load)(const CsvTable*, const TableProblemSink&);
        std::string content;
        std::string message;
        TableProblem::Kind kind;
        int line;
        int column;
    };
    using K = TableProblem::Kind;
    const Case cases[] = {
        {"stage duplicate", &DataTables::LoadStage,
         std::string(kStageHeader) + "3,01,A,N,P,I,0\n3,01,B,N,P,I,0\n",
         "Already contains stage number : 3", K::Duplicate, 3, 1},
        {"character duplicate", &DataTables::LoadCharacter, "No,Prefab,Image\n1,A,A\n1,B,B\n",
         "Already contains character number : 1", K::Duplicate, 3, 1},
        {"bar duplicate", &DataTables::LoadHorizontalBar,
         "No,Price,Prefab,Image\n2,0,A,A\n2,5,B,B\n", "Already contains horizontal bar number : 2",
         K::Duplicate, 3, 1},
        {"trail duplicate", &DataTables::LoadTrailEffect,
         "Type,LeftFootTrail,RightFootTrail,LeftHandTrail,RightHandTrail,LeftFootEffect,"
         "RightFootEffect,LeftHandEffect,RightHandEffect,HipEffect,ChestEffect,BackEffect,"
         "FaceEffect,HeadEffect,ImageName,Price\n"
         "0,N,N,N,N,N,N,N,N,N,N,N,N,N,I,0\n0,N,N,N,N,N,N,N,N,N,N,N,N,N,I,0\n",
         "Already contains trail effect number : 0", K::Duplicate, 3, 1},
        {"bathroom duplicate", &DataTables::LoadBathRoom,
         "ItemType,No,Cost,ImageName,ImageSize,ImagePosX,ImagePosY\n"
         "4,1,0,A,1,0,0\n5,1,0,B,1,0,0\n4,1,9,C,1,0,0\n",
         "Already contains Bathroom item number : 1", K::Duplicate, 4, 2},
        {"reward duplicate", &DataTables::LoadStageClearReward,
         "Type,1,2,3,4,5,6,7,8\n0,1,2,3,4,5,6,7,8\n0,1,1,1,1,1,1,1,1\n",
         "Already contains stage clear reward number : 0", K::Duplicate, 3, 1},
        {"not an integer", &DataTables::LoadStage,
         std::string(kStageHeader) + "1,01,A,N,P,I,yes\n2,01,B,N,P,I,0\n",
         "column \"Bonus\": \"yes\" is not an integer", K::DataError, 2, 7},
        {"not a number", &DataTables::LoadBathRoom,
         "ItemType,No,Cost,ImageName,ImageSize,ImagePosX,ImagePosY\n0,1,0,A,big,0,0\n",
         "column \"ImageSize\": \"big\" is not a number", K::DataError, 2, 5},
        {"short row", &DataTables::LoadCharacter, "No,Prefab,Image\n0,A\n",
         "column \"Image\" is missing from the row", K::DataError, 2, 3},
        {"column missing from the header", &DataTables::LoadCharacter, "No,Prefab\n0,A\n",
         "missing column \"Image\"", K::DataError, 1, 0},
        {"common value not an integer", &DataTables::LoadCommon, "Name,Value\nMaxKeyCount,three\n",
         "column \"Value\": \"three\" is not an integer", K::DataError, 2, 2},
        {"no stages", &DataTables::LoadStage, kStageHeader, "the stage table has no stages",
         K::DataError, 0, 0},
        // Every table's number column stops at 100000; the good row 0 or 1 before still loads.
        {"stage number past the limit", &DataTables::LoadStage,
         std::string(kStageHeader) + "1,01,A,N,P,I,0\n2147483647,01,B,N,P,I,0\n",
         "column \"No\": 2147483647 is above 100000, the highest row number a table may use",
         K::DataError, 3, 1},
        {"character number past the limit", &DataTables::LoadCharacter,
         "No,Prefab,Image\n0,A,A\n100000000,B,B\n",
         "column \"No\": 100000000 is above 100000, the highest row number a table may use",
         K::DataError, 3, 1},
        {"bar number past the limit", &DataTables::LoadHorizontalBar,
         "No,Price,Prefab,Image\n0,0,A,A\n100001,5,B,B\n",
         "column \"No\": 100001 is above 100000, the highest row number a table may use",
         K::DataError, 3, 1},
        {"trail number past the limit", &DataTables::LoadTrailEffect,
         "Type,LeftFootTrail,RightFootTrail,LeftHandTrail,RightHandTrail,LeftFootEffect,"
         "RightFootEffect,LeftHandEffect,RightHandEffect,HipEffect,ChestEffect,BackEffect,"
         "FaceEffect,HeadEffect,ImageName,Price\n"
         "999999,N,N,N,N,N,N,N,N,N,N,N,N,N,I,0\n",
         "column \"Type\": 999999 is above 100000, the highest row number a table may use",
         K::DataError, 2, 1},
        {"bathroom item number past the limit", &DataTables::LoadBathRoom,
         "ItemType,No,Cost,ImageName,ImageSize,ImagePosX,ImagePosY\n0,2000000,0,B,1,0,0\n",
         "column \"No\": 2000000 is above 100000, the highest row number a table may use",
         K::DataError, 2, 2},
        {"reward number past the limit", &DataTables::LoadStageClearReward,
         "Type,1,2,3,4,5,6,7,8\n123456789,1,1,1,1,1,1,1,1\n",
         "column \"Type\": 123456789 is above 100000, the highest row number a table may use",
         K::DataError, 2, 1},
        {"rows left after a blank line", &DataTables::LoadCharacter,
         "No,Prefab,Image\n0,A,A\n\n1,B,B\n2,C,C\n",
         "a blank line (or an empty first cell) ends the table here: the 2 rows after it are "
         "ignored",
         K::Warning, 3, 0},
    };
    // Tables and problems are built anew for each case, so an earlier case's records cannot cause
    // a duplicate in a later one.
    for (const Case& c : cases) {
        const CsvTable table = csv::ParseData(c.content);
        DataTables tables;
        Problems problems;
        (tables.*c.load)(&table, problems.sink());
        // This has to be an ASSERT, because the entry at index 0 is read next. It also catches a
        // loader that reports the same fault twice.
        ASSERT_EQ(problems.list.size(), 1u) << c.name;
        const TableProblem& p = problems.list[0];
        EXPECT_EQ(p.message, c.message) << c.name;
        EXPECT_EQ(p.kind, c.kind) << c.name;
        EXPECT_EQ(p.line, c.line) << c.name;
        EXPECT_EQ(p.column, c.column) << c.name;
    }
}

TEST(DataTablesLoad, RowNumbersStopAtTheLimit) {
    // Taken as it stands, stage 2147483647 would have the game play that many stages.
    const CsvTable stages =
        csv::ParseData(std::string(kStageHeader) + "1,01,A,N,P,I,0\n2147483647,01,B,N,P,I,0\n");
    DataTables tables;
    // The second row is refused here and there is a problem to report, so this also shows that a
    // loader copes with an empty sink.
    tables.LoadStage(&stages, {});
    EXPECT_EQ(tables.MaxStageCount(), 1);
    // The limit itself is still a row number.
    const CsvTable last = csv::ParseData("No,Prefab,Image\n100000,A,A\n");
    Problems problems;
    tables.LoadCharacter(&last, problems.sink());
    EXPECT_TRUE(problems.list.empty());
    // The count is the number of records, not the highest number plus one, so a single row
    // numbered 100000 gives 1.
    EXPECT_EQ(tables.CharacterCount(), 1);
}

// Of the four rows, bar 1 fails on its price "x" and the second bar 0 is a duplicate. That makes
// two problems and leaves bars 0 and 2, with bar 0 still the Steel one. A bad row does not stop
// the rows after it from loading.
TEST(DataTablesLoad, FirstRowWinsAndBadRowsAreSkipped) {
    const CsvTable table = csv::ParseData(
        "No,Price,Prefab,Image\n0,0,Steel,S\n1,x,Bad,B\n0,9,Again,A\n2,500,Wood,W\n");
    DataTables tables;
    Problems problems;
    tables.LoadHorizontalBar(&table, problems.sink());
    EXPECT_EQ(problems.list.size(), 2u);
    EXPECT_EQ(tables.HorizontalbarCount(), 2);
    EXPECT_EQ(tables.GetHorizontalBarData(0).prefabName, "Steel");
    EXPECT_EQ(tables.GetHorizontalBarData(2).price, 500);
}

TEST(DataTablesLoad, UnreadableTableLeavesItEmpty) {
    DataTables tables;
    Problems problems;
    // A null pointer stands for a table that could not be read. The loader reports that once and
    // adds no further message, so the stage table does not also complain that it has no stages.
    tables.LoadStage(nullptr, problems.sink());
    tables.LoadCommon(nullptr, problems.sink());
    EXPECT_EQ(problems.messages(), (std::vector<std::string>{"the table could not be read",
                                                             "the table could not be read"}));
    // The path comes from the loader itself, as there is no table here to ask for it.
    EXPECT_EQ(problems.list[0].file, "Table/Table_Stage.csv");
    EXPECT_EQ(tables.MaxStageCount(), 0);
}

TEST(DataTablesLoad, ReloadEmptiesFirst) {
    DataTables tables;
    const CsvTable first = csv::ParseData("No,Prefab,Image\n0,A,A\n1,B,B\n");
    const CsvTable second = csv::ParseData("No,Prefab,Image\n5,C,C\n");
    tables.LoadCharacter(&first, {});
    tables.LoadCharacter(&second, {});
    // Adding to the first load would give 3 characters here. The second load clears them, so only
    // number 5 is left.
    EXPECT_EQ(tables.CharacterCount(), 1);
    const CsvTable common = csv::ParseData("Name,Value\nCoin1Value,30\n");
    tables.LoadCommon(&common, {});
    const CsvTable other = csv::ParseData("Name,Value\nCoin2Value,60\n");
    tables.LoadCommon(&other, {});
    EXPECT_EQ(tables.commonData.coin1Value, 0);  // a new CommonData each time
    EXPECT_EQ(tables.commonData.coin2Value, 60);
}

// Every known name gets 100 plus its index in COMMON_NAMES, so an expected value shows which name
// fed the field: coin3Value is 105 because its name has index 5. Reordering COMMON_NAMES changes
// the numbers expected below.
TEST(DataTablesLoad, CommonValuesByName) {
    std::string content = "Name,Value\n";
    for (size_t i = 0; i < std::size(COMMON_NAMES); ++i) {
        content += fmt::format("{},{}\n", COMMON_NAMES[i], 100 + i);
    }
    // A name that is not known is passed over without a problem, as the empty list below confirms.
    content += "SomethingElse,5\n";
    const CsvTable table = csv::ParseData(content);
    DataTables tables;
    Problems problems;
    tables.LoadCommon(&table, problems.sink());
    EXPECT_TRUE(problems.list.empty());
    const CommonData& c = tables.commonData;
    EXPECT_EQ(c.rewardCoin1, 100);
    EXPECT_EQ(c.coin3Value, 105);
    EXPECT_EQ(c.characterGaugeMax, 110);
    EXPECT_EQ(c.maxKeyCount, 111);
    EXPECT_EQ(c.x5ADRatio, 115);
    EXPECT_EQ(tables.GetCoinVaule(RewardType::Coin_1), 103);
    EXPECT_EQ(tables.GetCoinVaule(RewardType::Coin_2), 104);
    // A reward that is not a coin has no coin value, and the lookup answers 0 for it.
    EXPECT_EQ(tables.GetCoinVaule(RewardType::Item_TrailEffect), 0);

    // A missing name leaves its field 0.
    const CsvTable partial = csv::ParseData("Name,Value\nMaxKeyCount,3\n");
    // The same object is loaded again, so the 0 for coin1Value also shows that the 103 from the
    // first load is gone.
    tables.LoadCommon(&partial, {});
    EXPECT_EQ(tables.MaxKeyCount(), 3);
    EXPECT_EQ(tables.commonData.coin1Value, 0);
}

// The ItemType cell is the numeric value of BathRoomItemType, here 2 for Toilet and 8 for
// WasingMachine. Renumbering the enum would move shipped items to another kind. A kind without
// rows has a count of 0.
TEST(DataTablesLoad, BathRoomKindsAndArrays) {
    const CsvTable bath = csv::ParseData(
        "ItemType,No,Cost,ImageName,ImageSize,ImagePosX,ImagePosY\n"
        "2,1,0,Toilet_01,0.9,0,-5\n2,2,300,Toilet_02,0.9,1.5,-5\n8,1,-1,Washer_01,1,0,0\n");
    DataTables tables;
    tables.LoadBathRoom(&bath, {});
    EXPECT_EQ(tables.GetBathRoomItemCount(BathRoomItemType::Toilet), 2);
    EXPECT_EQ(tables.GetBathRoomItemCount(BathRoomItemType::WasingMachine), 1);
    EXPECT_EQ(tables.GetBathRoomItemCount(BathRoomItemType::Sink), 0);
    // The second argument is the item's No from the table, not its position: 2 picks the 300 coin
    // row.
    const BathRoomItemData& item = tables.GetBathRoomItemData(BathRoomItemType::Toilet, 2);
    EXPECT_EQ(item.cost, 300);
    EXPECT_FLOAT_EQ(item.scale, 0.9f);
    EXPECT_FLOAT_EQ(item.pos.x, 1.5f);
    EXPECT_FLOAT_EQ(item.pos.y, -5.0f);

    // Columns are gathered into two arrays in header order: the first four trails into trailDatas,
    // the nine effects into effectDatas. So index 3 is RightHandTrail, and effects 0 and 8 are
    // LeftFootEffect and HeadEffect.
    const CsvTable trail = csv::ParseData(
        "Type,LeftFootTrail,RightFootTrail,LeftHandTrail,RightHandTrail,LeftFootEffect,"
        "RightFootEffect,LeftHandEffect,RightHandEffect,HipEffect,ChestEffect,BackEffect,"
        "FaceEffect,HeadEffect,ImageName,Price\n"
        "4,t0,t1,t2,t3,e0,e1,e2,e3,e4,e5,e6,e7,e8,Trail_Star,2000\n");
    tables.LoadTrailEffect(&trail, {});
    const TrailEffectData& t = tables.GetTrailEffectData(4);
    EXPECT_EQ(t.trailDatas[3], "t3");
    EXPECT_EQ(t.effectDatas[0], "e0");
    EXPECT_EQ(t.effectDatas[8], "e8");
    EXPECT_EQ(t.price, 2000);

    const CsvTable reward = csv::ParseData("Type,1,2,3,4,5,6,7,8\n0,1,2,3,4,5,6,8,10\n");
    tables.LoadStageClearReward(&reward, {});
    // GetStageClearReward draws a row at random. With a single row there is only one possible
    // result, so no seed is needed.
    EXPECT_EQ(tables.GetStageClearReward().rewards, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 10}));
}

// A lookup with an unknown number does not fail. It gives a blank record and logs one error naming
// the table and the number, so callers can read the fields but cannot tell a miss from the return
// type.
TEST(DataTablesLookup, MissingNumbersGiveEmptyRecordsAndAnError) {
    DataTables tables;
    // The capture must be in place before the first lookup, since these errors go to the log and
    // not to a problem sink.
    LogCapture log;
    EXPECT_EQ(tables.GetStageInfo(7).prefabName, "");
    EXPECT_EQ(tables.GetCharacterData(3).prefabName, "");
    EXPECT_EQ(tables.GetHorizontalBarData(1).price, 0);
    EXPECT_EQ(tables.GetTrailEffectData(2).imageName, "");
    EXPECT_EQ(tables.GetBathRoomItemData(BathRoomItemType::Sink, 1).cost, 0);
    EXPECT_EQ(log.errors,
              (std::vector<std::string>{"Stage number 7 is not in its table",
                                        "Character number 3 is not in its table",
                                        "Horizontal bar number 1 is not in its table",
                                        "Trail effect number 2 is not in its table",
                                        "Bathroom item 1 of kind 4 is not in its table"}));
}

// ---- Random draws -------------------------------------------------------------------------------

DataTables WithCommon(const std::string& rows) {
    // Names that are not in rows leave their fields at 0, so a draw test sets just the values it
    // needs.
    DataTables tables;
    const CsvTable table = csv::ParseData("Name,Value\n" + rows);
    tables.LoadCommon(&table, {});
    return tables;
}

// The 5 takes whatever 3 and 4 leave of 100: ratios 50 and 30 leave 20 in 100 draws for it.
// X5ADRatio is not set in these tables and would be 0, yet 0 and 0 still give 5 every time, so
// that value plays no part in the draw.
TEST(DataTablesDraw, ScoreBoardMultiplierChances) {
    struct Case {
        int x3, x4;
        double p3, p4, p5;  // expected shares
    };
    const Case cases[] = {
        {50, 30, 0.5, 0.3, 0.2},
        {100, 0, 1.0, 0.0, 0.0},
        {0, 0, 0.0, 0.0, 1.0},
        {0, 100, 0.0, 1.0, 0.0},
        {20, 20, 0.2, 0.2, 0.6},
        // Ratios far out of range add up without wrapping: x3 then x4 takes every other draw.
        {50, INT32_MAX, 0.5, 0.5, 0.0},
    };
    // For a share of 0.5 the standard error over 100000 draws is about 0.0016, so the tolerance of
    // 0.01 is some six times that.
    constexpr int kDraws = 100000;
    for (const Case& c : cases) {
        const DataTables tables =
            WithCommon(fmt::format("X3ADRatio,{}\nX4ADRatio,{}\n", c.x3, c.x4));
        engine::Random::InitState(1234);
        std::map<int, int> counts;
        for (int i = 0; i < kDraws; ++i) ++counts[tables.GetScoreBoardADRatio()];
        // This has to come before the three checks below, because counts[3] adds a missing key
        // with the value 0 and would raise the size. Each share above 0 adds one to the expected
        // size, so a multiplier with no share must not turn up at all.
        EXPECT_EQ(counts.size(), static_cast<size_t>((c.p3 > 0) + (c.p4 > 0) + (c.p5 > 0)));
        EXPECT_NEAR(counts[3] / double(kDraws), c.p3, 0.01) << c.x3 << "/" << c.x4;
        EXPECT_NEAR(counts[4] / double(kDraws), c.p4, 0.01) << c.x3 << "/" << c.x4;
        EXPECT_NEAR(counts[5] / double(kDraws), c.p5, 0.01) << c.x3 << "/" << c.x4;
    }
}

TEST(DataTablesDraw, CharacterGaugeGainCoversBothEnds) {
    struct Case {
        int min, max, low, high;
    };
    // Both ends can be drawn, so 10 to 20 has eleven values. A minimum above the maximum is taken
    // as the same range turned round, and equal ends always give that one value.
    const Case cases[] = {{10, 20, 10, 20}, {15, 15, 15, 15}, {20, 10, 10, 20}, {0, 1, 0, 1}};
    for (const Case& c : cases) {
        const DataTables tables =
            WithCommon(fmt::format("CharacterGaugeMin,{}\nCharacterGaugeMax,{}\n", c.min, c.max));
        engine::Random::InitState(7);
        std::map<int, int> counts;
        for (int i = 0; i < 20000; ++i) ++counts[tables.GetCharacterRatio()];
        // The map is sorted by key, so its first and last entries are the lowest and highest
        // values drawn.
        EXPECT_EQ(counts.begin()->first, c.low);
        EXPECT_EQ(counts.rbegin()->first, c.high);
        EXPECT_EQ(counts.size(), static_cast<size_t>(c.high - c.low + 1));
        for (const auto& [value, count] : counts) {
            EXPECT_NEAR(count / 20000.0, 1.0 / (c.high - c.low + 1), 0.02) << value;
        }
    }
}

TEST(DataTablesDraw, StageClearRewardIsAnyRowInTableOrder) {
    // Keys that are not 0 to n - 1 still give real rows, each about as often.
    const CsvTable table = csv::ParseData(
        "Type,1,2,3,4,5,6,7,8\n5,5,5,5,5,5,5,5,5\n7,7,7,7,7,7,7,7,7\n9,9,9,9,9,9,9,9,9\n");
    DataTables tables;
    tables.LoadStageClearReward(&table, {});
    engine::Random::InitState(99);
    std::map<int, int> counts;
    // Each row repeats its own key in all eight columns, so the first reward is enough to tell
    // which row was drawn.
    for (int i = 0; i < 30000; ++i) ++counts[tables.GetStageClearReward().rewards[0]];
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [first, count] : counts) EXPECT_NEAR(count / 30000.0, 1.0 / 3, 0.02);

    DataTables empty;
    LogCapture log;
    // Without any rows the caller still gets eight rewards, all 1, and an error is logged. Code
    // that reads all eight places therefore works on an empty table too.
    EXPECT_EQ(empty.GetStageClearReward().rewards, std::vector<int>(8, 1));
    EXPECT_EQ(log.errors, std::vector<std::string>{"the stage clear reward table has no rows"});
}

TEST(DataTablesDraw, SameSeedSameDraws) {
    const DataTables tables = WithCommon(
        "Reward_Coin1,4\nReward_Coin2,3\nReward_Coin3,1\nCharacterGaugeMin,10\n"
        "CharacterGaugeMax,20\nX3ADRatio,50\nX4ADRatio,30\n");
    // The seed is set inside the lambda, so both runs begin from the same state. The three draws
    // take turns on one shared random stream, so a source of chance outside engine::Random in any
    // of them would make the runs differ.
    auto run = [&] {
        engine::Random::InitState(2024);
        std::vector<int> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(tables.GetCharacterRatio());
            out.push_back(tables.GetScoreBoardADRatio());
            for (const Reward& r : tables.GetRandomRewardList({})) {
                out.push_back(static_cast<int>(r.rewardType));
            }
        }
        return out;
    };
    EXPECT_EQ(run(), run());
}

// The result is the No of the first character in table order that is neither owned nor unlocked by
// ads, or -1 when none is left. With rows 3, 1, 2 and nothing owned it is 3, which is a number and
// not a position. Owning 3 moves it on to 1.
TEST(DataTablesDraw, CharacterRewardIndexFollowsTableOrder) {
    const CsvTable table = csv::ParseData("No,Prefab,Image\n3,C,C\n1,A,A\n2,B,B\n");
    DataTables tables;
    tables.LoadCharacter(&table, {});
    struct Case {
        std::set<int> owned, unlocked;
        int expected;
    };
    const Case cases[] = {
        {{}, {}, 3},
        {{3}, {}, 1},
        {{}, {3, 1}, 2},
        {{3}, {1, 2}, -1},
    };
    for (const Case& c : cases) {
        PlayerCollection player;
        player.IsContainsCharacter = [&](int no) { return c.owned.count(no) != 0; };
        player.IsContainsADCharacter = [&](int no) { return c.unlocked.count(no) != 0; };
        EXPECT_EQ(tables.GetCharacterRewardIndex(player), c.expected);
    }
}

// A box is the coins from the common table, 4 + 3 + 1, plus one item slot, which makes nine
// places. The item comes from the bars and trails the player does not own yet.
TEST(DataTablesDraw, RewardBoxHoldsOneItemAndTheCoinBoxes) {
    DataTables tables = WithCommon("Reward_Coin1,4\nReward_Coin2,3\nReward_Coin3,1\n");
    const CsvTable bars = csv::ParseData("No,Price,Prefab,Image\n0,0,A,A\n1,300,B,B\n2,500,C,C\n");
    const CsvTable trails = csv::ParseData(
        "Type,LeftFootTrail,RightFootTrail,LeftHandTrail,RightHandTrail,LeftFootEffect,"
        "RightFootEffect,LeftHandEffect,RightHandEffect,HipEffect,ChestEffect,BackEffect,"
        "FaceEffect,HeadEffect,ImageName,Price\n"
        "0,N,N,N,N,N,N,N,N,N,N,N,N,N,I,0\n1,N,N,N,N,N,N,N,N,N,N,N,N,N,I,400\n");
    tables.LoadHorizontalBar(&bars, {});
    tables.LoadTrailEffect(&trails, {});

    struct Case {
        const char* name;
        std::set<int> ownedBars, ownedTrails;
        std::set<std::pair<RewardType, int>> items;  // the possible item rewards
    };
    const Case cases[] = {
        {"nothing owned",
         {},
         {},
         {{RewardType::Item_HorizontalBar, 0},
          {RewardType::Item_HorizontalBar, 1},
          {RewardType::Item_HorizontalBar, 2},
          {RewardType::Item_TrailEffect, 0},
          {RewardType::Item_TrailEffect, 1}}},
        {"one trail left", {0, 1, 2}, {0}, {{RewardType::Item_TrailEffect, 1}}},
        {"everything owned", {0, 1, 2}, {0, 1}, {}},
    };
    constexpr int kBoxes = 20000;
    for (const Case& c : cases) {
        PlayerCollection player;
        player.IsContainsHorizontalBar = [&](int no) { return c.ownedBars.count(no) != 0; };
        player.IsContainsTrailEffect = [&](int no) { return c.ownedTrails.count(no) != 0; };
        engine::Random::InitState(5);
        std::map<std::pair<RewardType, int>, int> itemCounts;
        std::vector<int> itemPosition(9, 0);
        for (int i = 0; i < kBoxes; ++i) {
            const std::vector<Reward> list = tables.GetRandomRewardList(player);
            // The size is checked before the loop below uses each place as an index into the nine
            // counters of itemPosition.
            ASSERT_EQ(list.size(), 9u) << c.name;
            std::map<RewardType, int> kinds;
            for (size_t at = 0; at < list.size(); ++at) {
                const Reward& r = list[at];
                ++kinds[r.rewardType];
                if (r.rewardType == RewardType::Item_HorizontalBar ||
                    r.rewardType == RewardType::Item_TrailEffect) {
                    ++itemCounts[{r.rewardType, r.data}];
                    ++itemPosition[at];
                }
            }
            if (c.items.empty()) {
                // The item slot falls back to a Coin_1: five of them, no item.
                ASSERT_EQ(kinds[RewardType::Coin_1], 5) << c.name;
            } else {
                ASSERT_EQ(kinds[RewardType::Coin_1], 4) << c.name;
                ASSERT_EQ(
                    kinds[RewardType::Item_HorizontalBar] + kinds[RewardType::Item_TrailEffect], 1)
                    << c.name;
            }
            ASSERT_EQ(kinds[RewardType::Coin_2], 3) << c.name;
            ASSERT_EQ(kinds[RewardType::Coin_3], 1) << c.name;
        }
        std::set<std::pair<RewardType, int>> seen;
        for (const auto& [item, count] : itemCounts) {
            seen.insert(item);
            // All items left share one pool, so with three bars and two trails each has a chance
            // of 1/5. Drawing the kind first would give 1/6 per bar and 1/4 per trail, and both
            // miss the tolerance. With everything owned the map is empty and the division is not
            // reached.
            EXPECT_NEAR(count / double(kBoxes), 1.0 / c.items.size(), 0.02) << c.name;
        }
        // Comparing the sets catches both an owned item that was given out and an item that was
        // never drawn.
        EXPECT_EQ(seen, c.items) << c.name;
        if (!c.items.empty()) {
            // Each insertion is uniform, so the item ends up in any of the nine places alike.
            for (int count : itemPosition) EXPECT_NEAR(count / double(kBoxes), 1.0 / 9, 0.015);
        }
    }
}

// ---- The shipped tables -------------------------------------------------------------------------

TEST(ShippedTables, LoadCleanlyWithTheirContent) {
    const std::filesystem::path dir =
        std::filesystem::path(RAGSWING_SOURCE_DIR) / "assets/StreamingAssets";
    DataTables tables;
    Problems problems;
    // An ASSERT in this lambda leaves only the lambda, so one missing file does not keep the other
    // tables from being tried. The table_files names have no extension, which is why it is added
    // here.
    auto load = [&](std::string_view file, auto method) {
        csv::ReadStatus status{};
        const auto text = csv::ReadFileText(dir / (std::string(file) + ".csv"), status);
        ASSERT_TRUE(text.has_value()) << file;
        EXPECT_FALSE(text->replacedBytes) << file;
        const CsvTable table = csv::ParseData(text->text);
        (tables.*method)(&table, problems.sink());
    };
    load(table_files::Common, &DataTables::LoadCommon);
    load(table_files::Stage, &DataTables::LoadStage);
    load(table_files::Character, &DataTables::LoadCharacter);
    load(table_files::HorizontalBar, &DataTables::LoadHorizontalBar);
    load(table_files::TrailEffect, &DataTables::LoadTrailEffect);
    load(table_files::BathRoom, &DataTables::LoadBathRoom);
    load(table_files::StageClearReward, &DataTables::LoadStageClearReward);
    // Comparing the texts with an empty list, instead of asking whether it is empty, makes a
    // failure print the messages.
    EXPECT_EQ(problems.messages(), std::vector<std::string>{});

    EXPECT_GE(tables.MaxStageCount(), 12);
    // Duplicate numbers are refused, so a count equal to the highest number means the stages run
    // from 1 without a gap, provided none is below 1. Code that walks from 1 to MaxStageCount
    // needs this.
    EXPECT_EQ(tables.stageDictionary.Count(), tables.MaxStageCount());
    EXPECT_GE(tables.CharacterCount(), 6);
    EXPECT_EQ(tables.HorizontalbarCount(), 8);
    EXPECT_EQ(tables.TrailEffectCount(), 6);
    for (int kind = 0; kind < BATHROOM_ITEM_TYPE_COUNT; ++kind) {
        EXPECT_GE(tables.GetBathRoomItemCount(static_cast<BathRoomItemType>(kind)), 3) << kind;
    }
    const CommonData& c = tables.commonData;
    EXPECT_LE(c.maxKeyCount, 3);
    // The draw gives 5 the remainder up to 100, so x5ADRatio states the real chance only while the
    // three add up to 100.
    EXPECT_EQ(c.x3ADRatio + c.x4ADRatio + c.x5ADRatio, 100);
    EXPECT_EQ(c.characterGaugeMin, 10);
    EXPECT_EQ(c.characterGaugeMax, 20);
    for (const auto& [type, reward] : tables.stageClearRewardDictionary) {
        EXPECT_EQ(reward.rewards.size(), 8u);
    }
    // Korean stage names survive decoding.
    EXPECT_EQ(tables.GetStageInfo(1).name, "첫 그네");
    EXPECT_EQ(tables.GetStageInfo(1).prefabName, "01/Stage_01");
}

}  // namespace
