// The table reader and data manager as scene managers: reading from the streaming-assets folder,
// the log lines of missing, unreadable and bad tables, and a Load that always reports once.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/Settings.h"
#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "engine/storage/Preferences.h"
#include "game/data/save/UserDataManager.h"
#include "game/data/tables/CSVReader.h"
#include "game/data/tables/DataManager.h"

namespace fs = std::filesystem;

namespace {

// Loads tables through DataManager and CSVReader from a temporary assets folder, and checks both
// the loaded values and the log lines. LogLines records messages from its construction to its
// destruction, so a test creates it before calling Load. The fixture copies the shipped tables and
// points engine::Paths at the copy; a test then removes or rewrites files before loading, because
// Load reads them at that moment. The last test adds UserDataManager, whose owned items decide
// what the draws may offer.
struct LogLines {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    int id;
    LogLines() {
        // The listener holds this object's address, so the object has to stay in place while
        // registered, and the destructor removes the listener before the list goes away.
        id = engine::Log::AddMessageListener(
            [this](engine::LogLevel level, std::string_view text, std::string_view) {
                // The text arrives as a view, so it is copied to remain valid after the callback
                // returns.
                lines.emplace_back(level, std::string(text));
            });
    }
    ~LogLines() { engine::Log::RemoveMessageListener(id); }
    // Both level and full text must match; a message that only contains the text does not count.
    bool Has(engine::LogLevel level, const std::string& text) const {
        for (const auto& [l, t] : lines) {
            if (l == level && t == text) return true;
        }
        return false;
    }
};

class DataManagerTest : public testing::Test {
protected:
    void SetUp() override {
        assets_ = fs::temp_directory_path() /
                  ("ragswing-data-manager-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(assets_);
        // The copy below creates the Table folder itself but not its parent, so the parent has to
        // exist first.
        fs::create_directories(assets_ / "StreamingAssets");
        fs::copy(fs::path(RAGSWING_SOURCE_DIR) / "assets/StreamingAssets/Table",
                 assets_ / "StreamingAssets/Table");
        engine::Paths::SetAssetsDir(assets_);
    }
    void TearDown() override {
        // The assets folder is a process-wide setting. It is reset before the files are deleted,
        // so that a later test does not inherit a path to nothing.
        engine::Paths::SetAssetsDir({});
        fs::remove_all(assets_);
    }
    fs::path Table(const std::string& name) const {
        return assets_ / "StreamingAssets/Table" / (name + ".csv");
    }
    // Replaces the whole file, so a test's text must include the header row.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Table(name), std::ios::binary) << text;
    }

    // A new fixture is built for each test, so each gets its own Runtime. As a member it exists
    // before SetUp runs and is destroyed after TearDown.
    engine::Runtime runtime_;
    fs::path assets_;
};

TEST_F(DataManagerTest, ShippedTablesLoadAndReportOnce) {
    LogLines log;
    int finished = 0;
    DataManager* data = DataManager::instance();
    ASSERT_NE(data, nullptr);
    data->Load([&] { ++finished; });
    EXPECT_EQ(finished, 1);  // every table is read before Load returns on the desktop
    EXPECT_EQ(data->LoadErrorCount(), 0);
    // A lower bound, so stages can be added without touching this test; the bar count below is
    // exact.
    EXPECT_GE(data->MaxStageCount(), 12);
    EXPECT_EQ(data->HorizontalbarCount(), 8);
    EXPECT_EQ(data->GetCoinVaule(RewardType::Coin_3), data->commonData().coin3Value);
    // Stage numbers start at 1, and the Korean name also shows that the file's text encoding was
    // decoded correctly.
    EXPECT_EQ(data->GetStageInfo(1).name, "첫 그네");
    // Only errors fail the test; information and warning lines are allowed.
    for (const auto& [level, text] : log.lines) EXPECT_NE(level, engine::LogLevel::Error) << text;
}

TEST_F(DataManagerTest, BrokenTablesAreLoggedByNameAndStartUpGoesOn) {
    fs::remove(Table("Table_Stage"));
    fs::remove(Table("Table_TrailEffect"));
    fs::create_directory(Table("Table_TrailEffect"));  // exists, but cannot be read as a file
    // Bar 1 has a price that is no number, while bars 0 and 2 are sound, which gives the count of
    // 2 checked below.
    Write("Table_HorizontalBar", "No,Price,Prefab,Image\n0,0,A,A\n1,cheap,B,B\n2,500,C,C\n");
    Write("Table_Character", "No,Prefab,Image\n0,A,A\n0,B,B\n");
    Write(
        "Table_BathRoom",
        "ItemType,No,Cost,ImageName,ImageSize,ImagePosX,ImagePosY\n0,1,0,A,1,0,0\n0,1,0,B,1,0,0\n");
    LogLines log;
    int finished = 0;
    DataManager* data = DataManager::instance();
    data->Load([&] { ++finished; });
    EXPECT_EQ(finished, 1);

    using engine::LogLevel;
    // Five errors are counted: two unreadable tables, one bad price and two duplicate numbers. The
    // information line about the missing file and the closing summary are not among them, although
    // the summary is itself logged as an error. The order of the lines is not checked.
    const std::pair<LogLevel, std::string> expected[] = {
        {LogLevel::Info, "no file Table/Table_Stage"},
        {LogLevel::Error, "Table/Table_Stage.csv: the table could not be read"},
        {LogLevel::Error,
         "Table/Table_HorizontalBar.csv:3:2: column \"Price\": \"cheap\" is not "
         "an integer"},
        {LogLevel::Error, "Already contains character number : 0"},
        {LogLevel::Error, "Already contains Bathroom item number : 1"},
        {LogLevel::Error, "Table/Table_TrailEffect.csv: the table could not be read"},
        {LogLevel::Error, "the data tables loaded with 5 error(s)"},
    };
    for (const auto& [level, text] : expected) EXPECT_TRUE(log.Has(level, text)) << text;
    EXPECT_EQ(data->LoadErrorCount(), 5);
    // What was sound is loaded; the broken row is left out.
    EXPECT_EQ(data->MaxStageCount(), 0);
    EXPECT_EQ(data->HorizontalbarCount(), 2);
    // The second row with number 0 is reported and adds no further entry.
    EXPECT_EQ(data->CharacterCount(), 1);
    // The common table was left alone, so its value shows that failures in other tables do not
    // stop it from loading.
    EXPECT_EQ(data->commonData().maxKeyCount, 3);
}

TEST_F(DataManagerTest, RowsTheGameSkipsAreNamedInTheLog) {
    // The shipped stages with a stage number past the limit after the fourth row, then a blank
    // line: stages 5 on are never read, and the game says so.
    std::ifstream in(Table("Table_Stage"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t fifth = 0;
    for (int line = 0; line < 5; ++line) fifth = text.find("\r\n", fifth) + 2;
    text.insert(fifth, "2147483647,01,Stage_01,Far,Progress_2,Stage_01,0\r\n\r\n");
    // Every shipped stage row after the fourth ends with a line break; none is blank.
    int after = 0;
    // Counts line breaks from the insertion point, so it includes the two just inserted: the end
    // of the far stage's row and the blank line. Hence the "after - 2" in the expected warning.
    for (std::size_t at = fifth; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++after;
    Write("Table_Stage", text);

    LogLines log;
    DataManager* data = DataManager::instance();
    data->Load({});
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                        "Table/Table_Stage.csv:7: a blank line (or an empty first cell) ends the "
                        "table here: the " +
                            std::to_string(after - 2) + " rows after it are ignored"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                        "Table/Table_Stage.csv:6:1: column \"No\": 2147483647 is above 100000, "
                        "the highest row number a table may use"));
    EXPECT_EQ(data->LoadErrorCount(), 1);  // the warning is no error
    // The rejected number does not raise the highest stage, which stays at the fourth row's.
    EXPECT_EQ(data->MaxStageCount(), 4);
}

TEST_F(DataManagerTest, ReaderCallsBackOnceWithRowsOrNull) {
    CSVReader* reader = CSVReader::instance();
    ASSERT_NE(reader, nullptr);
    struct Case {
        const char* file;
        bool rows;
    };
    const Case cases[] = {{"Table/Table_Common", true}, {"Table/Nothing", false}};
    for (const Case& c : cases) {
        int calls = 0;
        const CsvTable* seen = nullptr;
        // The rows reach the caller only through the callback, and the returned vector stays empty
        // even when the file is found. The pointer is merely compared with null afterwards, so the
        // test does not rely on the table outliving the callback.
        const std::vector<CsvRow> returned = reader->ReadNew(c.file, [&](const CsvTable* table) {
            ++calls;
            seen = table;
        });
        EXPECT_TRUE(returned.empty());
        EXPECT_EQ(calls, 1) << c.file;
        EXPECT_EQ(seen != nullptr, c.rows) << c.file;
    }
    int rows = -1;
    // Gives 2: the header is not a row, and the last line counts although it has no line break.
    reader->ReadNewFromData("a,b\n1,2\n3,4", [&](const CsvTable* table) {
        rows = static_cast<int>(table->rows.size());
    });
    EXPECT_EQ(rows, 2);
    // The three mark bytes alone are enough to recognise the encoding, with no text after them.
    EXPECT_EQ(CSVReader::GetFileEncoding("\xEF\xBB\xBF"), TextEncoding::Utf8);
}

TEST_F(DataManagerTest, DrawsOfferOnlyWhatThePlayerLacks) {
    // A first-launch player in memory: owns character 0, bar skin 0 and trail 0.
    std::ofstream(assets_ / "settings.json")
        << R"({"saveCipherKey":"0123456789abcdef0123456789ABCDEF"})";
    // Settings and preferences are put in place before UserDataManager loads, so the player starts
    // from this test's state.
    engine::Settings::Load(assets_ / "settings.json");
    engine::PlayerPrefs::Install(nullptr);
    UserDataManager* user = UserDataManager::instance();
    user->Load({});
    DataManager* data = DataManager::instance();
    data->Load({});

    // The draw gives the lowest character number still lacking: 1 at first, then 3 once 1 is owned
    // and 2 has been added through AddADCharacter, which therefore counts as well.
    EXPECT_EQ(data->GetCharacterRewardIndex(), 1);
    user->AddCharacter(1);
    user->AddADCharacter(2);
    EXPECT_EQ(data->GetCharacterRewardIndex(), 3);

    // Every bar skin but 3 and every trail owned: the box's item is always bar skin 3.
    for (int no = 1; no < data->HorizontalbarCount(); ++no) {
        if (no != 3) user->AddHorizontalBar(no);
    }
    for (int no = 1; no < data->TrailEffectCount(); ++no) user->AddTrailEffect(no);
    // A fixed seed makes the fifty draws the same on each run, so a failure can be repeated.
    engine::Random::InitState(11);
    for (int i = 0; i < 50; ++i) {
        const std::vector<Reward> box = data->GetRandomRewardList();
        EXPECT_EQ(static_cast<int>(box.size()), data->MaxItemCount());
        // Exactly one entry is the missing bar skin, however the box is shuffled. Characters from
        // 3 on are lacking too, yet none takes its place, so this box draws its item from bar
        // skins and trails.
        EXPECT_EQ(std::count(box.begin(), box.end(), Reward(RewardType::Item_HorizontalBar, 3)), 1);
    }
    // Settings and preferences are shared by the whole process, so they are cleared for the tests
    // that follow.
    engine::Settings::Get().Clear();
    engine::PlayerPrefs::Install(nullptr);
}

}  // namespace
