/*
 * Holds the in-memory and the SQLite store to one set of expectations, then checks what only a
 * file can show: values outliving the object, damaged files, an unusable path and rows the store
 * cannot take. The shared tests reach either store through IPreferences, made by Make for the type
 * under test. The file tests mostly close one SqlitePreferences, change the file behind its back
 * and open another, judging it by its values, IsPersistent and the captured log. The last test
 * swaps the store behind PlayerPrefs, which is shared by the whole process, and ends by putting
 * fresh memory back.
 */
#include "engine/storage/Preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/storage/SqlitePreferences.h"
#include "tests/base/LogCapture.h"
#include "tests/base/TestDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;

// Makes each implementation under test; the SQLite one in a fresh file.
template <typename T>
std::unique_ptr<IPreferences> Make(const test::TestDir&);
// The general template has no body, so a type added to Implementations needs its own
// specialization or the tests do not link.
template <>
std::unique_ptr<IPreferences> Make<MemoryPreferences>(const test::TestDir&) {
    return std::make_unique<MemoryPreferences>();
}
template <>
std::unique_ptr<IPreferences> Make<SqlitePreferences>(const test::TestDir& dir) {
    return std::make_unique<SqlitePreferences>(dir / "prefs.sqlite");
}

template <typename T>
class PreferencesContract : public testing::Test {
protected:
    // Must stay above prefs_: members are initialised in this order, so Make gets a finished
    // folder, and destroyed in reverse, so the store goes before its folder.
    test::TestDir dir_;
    std::unique_ptr<IPreferences> prefs_ = Make<T>(dir_);
};
using Implementations = testing::Types<MemoryPreferences, SqlitePreferences>;
TYPED_TEST_SUITE(PreferencesContract, Implementations);

TYPED_TEST(PreferencesContract, TypedValuesRoundTripAndMismatchesGiveTheDefault) {
    // The fixture is a base class that depends on the type parameter, so its members are found
    // only through this->.
    IPreferences& p = *this->prefs_;
    // The length is given because a plain C string would end at the zero byte after "nul", 3 bytes
    // in. All 27 bytes, quotes and UTF-8 included, must come back.
    const std::string binary("nul\0inside \xe2\x9c\x93 \"quoted\" 'x'", 27);
    EXPECT_TRUE(p.SetString("s", binary));
    EXPECT_TRUE(p.SetString("empty", ""));
    EXPECT_TRUE(p.SetInt("max", std::numeric_limits<std::int32_t>::max()));
    EXPECT_TRUE(p.SetInt("min", std::numeric_limits<std::int32_t>::min()));
    EXPECT_TRUE(p.SetFloat("f", 0.1f));
    EXPECT_TRUE(p.SetString("", "empty key"));

    EXPECT_EQ(p.GetString("s"), binary);
    EXPECT_EQ(p.GetString("empty", "dflt"), "");
    EXPECT_EQ(p.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(p.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    // Exact comparison is right even though 0.1f has no exact binary form: widening a float to
    // double and narrowing it again loses nothing.
    EXPECT_EQ(p.GetFloat("f"), 0.1f);
    EXPECT_EQ(p.GetString(""), "empty key");

    // Reading with another type's getter, or a missing key, gives the default.
    EXPECT_EQ(p.GetInt("s", -7), -7);
    // Numbers are not converted either: the int under "max" read as a float gives 2.5, and below,
    // the 0.1 under "f" read as an int gives 3, not 0.
    EXPECT_EQ(p.GetFloat("max", 2.5f), 2.5f);
    EXPECT_EQ(p.GetString("max", "dflt"), "dflt");
    EXPECT_EQ(p.GetInt("f", 3), 3);
    EXPECT_EQ(p.GetInt("missing", 11), 11);
    EXPECT_FALSE(p.HasKey("missing"));

    // Setting with another type replaces value and type.
    EXPECT_TRUE(p.SetInt("s", 5));
    EXPECT_EQ(p.GetInt("s"), 5);
    EXPECT_EQ(p.GetString("s", "gone"), "gone");

    EXPECT_TRUE(p.HasKey("s"));
    EXPECT_TRUE(p.DeleteKey("s"));
    EXPECT_FALSE(p.HasKey("s"));
    EXPECT_TRUE(p.DeleteKey("s"));  // deleting a missing key is fine
    EXPECT_TRUE(p.HasKey("max"));
    EXPECT_TRUE(p.DeleteAll());
    EXPECT_FALSE(p.HasKey("max"));
    EXPECT_FALSE(p.HasKey(""));
    EXPECT_TRUE(p.Save());
}

TYPED_TEST(PreferencesContract, KeysAreListedByPrefixInByteOrder) {
    IPreferences& p = *this->prefs_;
    for (const char* key : {"save.b", "save", "save.a", "saved", "other", "sav"}) p.SetInt(key, 1);
    p.SetString("save.c", "any type counts");
    p.DeleteKey("save.b");

    EXPECT_EQ(p.Keys("save."), (std::vector<std::string>{"save.a", "save.c"}));
    // A key equal to the prefix counts, while the shorter "sav" does not. '.' (0x2E) sorts before
    // 'd' (0x64), so "saved" comes last.
    EXPECT_EQ(p.Keys("save"), (std::vector<std::string>{"save", "save.a", "save.c", "saved"}));
    // Six keys were set, "save.c" was added and "save.b" deleted, which leaves six.
    EXPECT_EQ(p.Keys().size(), 6u);
    EXPECT_TRUE(p.Keys("nothing").empty());
}

class SqlitePreferencesFile : public testing::Test {
protected:
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().starts_with("prefs.sqlite.corrupt-"))
                found.push_back(e.path());
        return found;
    }

    test::TestDir testDir_;
    const fs::path dir_ = testDir_.path();
    const fs::path file_ = dir_ / "prefs.sqlite";
};

TEST_F(SqlitePreferencesFile, ValuesAndDeletionsSurviveReopening) {
    {
        SqlitePreferences p(file_);
        ASSERT_TRUE(p.IsPersistent());
        p.SetString("name", "Ragdoll");
        p.SetInt("coins", 120);
        p.SetFloat("volume", 0.75f);
        p.SetInt("gone", 1);
        p.DeleteKey("gone");
        p.SetInt("coins", 125);
    }
    // Save was not called: the setters and the closing of the first store must be enough to get
    // the values into the file.
    SqlitePreferences p(file_);
    EXPECT_EQ(p.GetString("name"), "Ragdoll");
    EXPECT_EQ(p.GetInt("coins"), 125);
    EXPECT_EQ(p.GetFloat("volume"), 0.75f);
    EXPECT_FALSE(p.HasKey("gone"));
    EXPECT_EQ(p.Keys(), (std::vector<std::string>{"coins", "name", "volume"}));
    p.DeleteAll();
    // p is still open here, so the deletion has to be visible to a second store on the same file
    // without the first being closed.
    SqlitePreferences again(file_);
    EXPECT_FALSE(again.HasKey("name"));
}

TEST_F(SqlitePreferencesFile, CorruptFileIsMovedAsideAndANewOneStarted) {
    // A file that is not a database at all, and a real one whose pages were overwritten.
    const struct {
        const char* name;
        bool validFirst;
    } cases[] = {{"garbage", false}, {"damaged pages", true}};
    for (const auto& c : cases) {
        // Clears what the case before left, its moved-aside file included, so that exactly one
        // such file can be expected below.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.validFirst) {
            SqlitePreferences p(file_);
            for (int i = 0; i < 400; ++i)
                p.SetString("key" + std::to_string(i), std::string(50, 'v'));
        }
        {
            std::fstream f(file_, std::ios::in | std::ios::out | std::ios::binary);
            // Opening for both reading and writing does not create a file. In the garbage case
            // there is none yet, so this second open makes it.
            if (!f) f.open(file_, std::ios::out | std::ios::binary);
            // The damaged database keeps its first 4096 bytes and so its SQLite header; the junk
            // covers bytes 4104 to 12295. The 400 values of 50 bytes make the file longer than
            // that. Garbage starts at 0 and leaves no header.
            f.seekp(c.validFirst ? 4096 + 8 : 0);
            const std::string junk(c.validFirst ? 8192 : 3000, '\x5a');
            f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
        }
        // Taken after the damage and before the store opens the file, to compare with the file
        // moved aside.
        const auto corruptSize = fs::file_size(file_);

        LogCapture capture;
        {
            SqlitePreferences p(file_);
            EXPECT_TRUE(p.IsPersistent()) << c.name;
            EXPECT_TRUE(capture.Has(LogLevel::Error, {file_.string(), "corrupt"}))
                << c.name << "\n"
                << capture.AllText();
            EXPECT_TRUE(p.SetInt("fresh", 1)) << c.name;
        }
        const auto aside = MovedAside();
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(fs::file_size(aside[0]), corruptSize) << c.name << ": kept as it was";
        // Reads the value back through a second store, which shows that the replacement is a real
        // file and not the memory fallback.
        SqlitePreferences reopened(file_);
        EXPECT_EQ(reopened.GetInt("fresh"), 1) << c.name;
    }
}

TEST_F(SqlitePreferencesFile, UnusableFileFallsBackToMemory) {
    fs::create_directories(file_);  // a folder where the file should be
    LogCapture capture;
    SqlitePreferences p(file_);
    EXPECT_FALSE(p.IsPersistent());
    EXPECT_TRUE(capture.Has(LogLevel::Error, {file_.string()})) << capture.AllText();
    // Values still work for this run, but nothing claims to be stored.
    EXPECT_FALSE(p.SetInt("coins", 3));
    EXPECT_EQ(p.GetInt("coins"), 3);
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(fs::is_directory(file_)) << "the folder is left alone";
}

TEST_F(SqlitePreferencesFile, ForeignRowsAreSkippedNotFatal) {
    {
        SqlitePreferences p(file_);
        p.SetInt("good", 4);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // One number is above the 32-bit maximum of 2147483647, one row has 9 in its second column,
    // and one has text where the first has a number.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('big', 1, 5000000000);"
                           "INSERT INTO prefs VALUES ('odd', 9, 'x');"
                           "INSERT INTO prefs VALUES ('textint', 1, 'abc');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Starts before the store is opened, so warnings given while the rows are loaded are caught as
    // well.
    LogCapture capture;
    SqlitePreferences p(file_);
    EXPECT_TRUE(p.IsPersistent());
    EXPECT_EQ(p.GetInt("good"), 4);
    for (const char* key : {"big", "odd", "textint"}) {
        EXPECT_FALSE(p.HasKey(key)) << key;
        EXPECT_TRUE(capture.Has(LogLevel::Warning, {file_.string(), key})) << key;
    }
}

TEST(PlayerPrefsFacade, ForwardsToTheInstalledPreferences) {
    PlayerPrefs::SetInt("before", 1);  // works before anything is installed
    EXPECT_EQ(PlayerPrefs::GetInt("before"), 1);

    auto installed = std::make_unique<MemoryPreferences>();
    // Taken before the move, which leaves installed empty. It is not used after the next Install,
    // as PlayerPrefs owns the store by then.
    MemoryPreferences* raw = installed.get();
    PlayerPrefs::Install(std::move(installed));
    // Installing replaces the store without carrying its values over, so "before" is gone.
    EXPECT_FALSE(PlayerPrefs::HasKey("before"));
    PlayerPrefs::SetString("name", "Rag");
    PlayerPrefs::SetFloat("v", 0.5f);
    EXPECT_EQ(raw->GetString("name"), "Rag");
    EXPECT_EQ(PlayerPrefs::GetFloat("v"), 0.5f);
    EXPECT_EQ(&PlayerPrefs::Instance(), raw);
    PlayerPrefs::DeleteKey("name");
    EXPECT_FALSE(raw->HasKey("name"));

    // Also keeps this test's store from staying behind for tests that run later in the process.
    PlayerPrefs::Install(nullptr);  // back to fresh memory
    EXPECT_FALSE(PlayerPrefs::HasKey("v"));
    EXPECT_TRUE(PlayerPrefs::Save());
}

}  // namespace
}  // namespace engine
