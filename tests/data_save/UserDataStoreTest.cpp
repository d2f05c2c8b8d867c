// The player's record in the preferences: first launch, repair, recovery from unreadable saves,
// every operation saving at once, and saves that survive a kill.

#include "game/data/save/UserDataStore.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/storage/SqlitePreferences.h"
#include "game/data/save/AES256Cipher.h"
#include "game/data/save/UnreadableSaves.h"
#include "game/data/save/UserDataCodec.h"
#include "game/data/tables/DataManagerTables.h"
#include "tests/base/LogCapture.h"
#include "tests/base/TestDir.h"
#include "tests/data_save/SaveFixtures.h"

namespace {

using namespace save_test;
using engine::LogLevel;
using engine::MemoryPreferences;
using engine::test::LogCapture;
using Source = UserDataStore::LoadSource;

/// The record a first launch starts with.
UserData NewRecord() {
    // Written out by hand so that the tests do not take their expected values from the store
    // itself. Both bathroom lists have nine entries, one per kind; the first three kinds start
    // furnished, with item 1 owned and chosen, the other six with nothing.
    UserData d;
    d.currentStageNo = 1;
    d.currentCharacterList = {0};
    d.currentHorizontalBarList = {0};
    d.currentTrailEffectList = {0};
    d.bathRoomSettingList = {1, 1, 1, 0, 0, 0, 0, 0, 0};
    d.bathRoomItemList = {{{1}}, {{1}}, {{1}}, {}, {}, {}, {}, {}, {}};
    return d;
}

UserData DecodeOrFail(std::string_view stored) {
    UserData data;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT can be used only in a function returning void. On a
    // failure the test is marked as failed and goes on with whatever was decoded.
    EXPECT_TRUE(UserDataCodec::Decode(stored, TEST_KEY, data, error)) << error;
    return data;
}

std::string Encode(const UserData& data) {
    // The dereference rests on TEST_KEY having a length the cipher accepts; do not use this helper
    // with another key of unknown length.
    return *UserDataCodec::Encode(data, TEST_KEY);
}

/// The values of the kept copies, oldest first.
std::vector<std::string> Kept(const engine::IPreferences& prefs) {
    std::vector<std::string> values;
    // Names gives the copies in the order they were kept, and the tests compare values because the
    // names contain the time.
    for (const auto& name : UnreadableSaves::Names(prefs)) values.push_back(prefs.GetString(name));
    return values;
}

/// The played record of the player who must not lose a coin.
UserData Played(int coins) {
    UserData d = FullRecord();
    d.currentCoin = coins;
    return d;
}

class UserDataStoreTest : public testing::Test {
protected:
    MemoryPreferences prefs;
    // Declared after prefs because the store holds a pointer to it: members are built in this
    // order and destroyed in the reverse one.
    UserDataStore store{std::string(TEST_KEY), &prefs};

    /// What "GameData" holds now, decoded.
    UserData Stored() { return DecodeOrFail(prefs.GetString(GAME_DATA_KEY)); }
};

// ---- First launch and repair --------------------------------------------------------------------

TEST_F(UserDataStoreTest, FirstLaunchStartsANewRecordAndSavesIt) {
    // FirstLaunch means that neither a record nor a backup was stored. Once there was a value that
    // could not be read, the same starting record is reported as Defaults instead.
    EXPECT_EQ(Source::FirstLaunch, store.LoadAndRepair());
    EXPECT_EQ(NewRecord(), store.userData());
    EXPECT_EQ(NewRecord(), Stored());
    // On a first launch the new record also becomes the backup, since there is no older backup it
    // could displace.
    EXPECT_EQ(prefs.GetString(GAME_DATA_KEY), prefs.GetString(GAME_DATA_BACKUP_KEY));
    EXPECT_TRUE(Kept(prefs).empty());
}

TEST_F(UserDataStoreTest, LoadRepairsWhatIsMissingAndKeepsWhatIsThere) {
    // Each row edits two records: `stored` starts from a default UserData with stage 0 and empty
    // lists, `expected` from NewRecord(). What a row does not mention must therefore have been
    // filled in by the repair.
    const struct {
        const char* name;
        std::function<void(UserData&)> stored;
        std::function<void(UserData&)> expected;  // applied to NewRecord()
    } cases[] = {
        {"empty record", [](UserData&) {}, [](UserData&) {}},
        {"stage 0 or below becomes 1", [](UserData& d) { d.currentStageNo = -4; },
         [](UserData&) {}},
        {"stage kept", [](UserData& d) { d.currentStageNo = 12; },
         [](UserData& d) { d.currentStageNo = 12; }},
        {"owned lists keep their entries without a 0 added",
         [](UserData& d) {
             d.currentCharacterList = {3};
             d.currentHorizontalBarList = {2, 5};
             d.currentTrailEffectList = {4};
         },
         [](UserData& d) {
             d.currentCharacterList = {3};
             d.currentHorizontalBarList = {2, 5};
             d.currentTrailEffectList = {4};
         }},
        {"five bathroom choices gain four zeros, the first three 0 become 1",
         [](UserData& d) {
             d.bathRoomSettingList = {0, 3, 0, 2, 0};
         },
         [](UserData& d) { d.bathRoomSettingList = {1, 3, 1, 2, 0, 0, 0, 0, 0}; }},
        {"owned bathroom lists are filled up and furnished kinds own item 1",
         [](UserData& d) {
             // The wall keeps its item 4 and gains no item 1, because its list is not empty. Kinds
             // 1 and 2 are furnished from the start and own nothing here, so they get item 1. Kind
             // 3 keeps its 2, and five empty entries bring the list to nine.
             d.bathRoomItemList = {{{4}}, {}, {}, {{2}}};
         },
         [](UserData& d) {
             d.bathRoomItemList = {{{4}}, {{1}}, {{1}}, {{2}}, {}, {}, {}, {}, {}};
         }},
        {"longer lists are left as they are",
         [](UserData& d) { d.bathRoomSettingList = {2, 2, 2, 0, 0, 0, 0, 0, 0, 7}; },
         [](UserData& d) { d.bathRoomSettingList = {2, 2, 2, 0, 0, 0, 0, 0, 0, 7}; }},
        {"other fields untouched",
         [](UserData& d) {
             d.agreement = true;
             d.currentCoin = 99;
             d.currentKey = 3;
             d.adUnlockCharacterList = {6, 6};
         },
         [](UserData& d) {
             d.agreement = true;
             d.currentCoin = 99;
             d.currentKey = 3;
             d.adUnlockCharacterList = {6, 6};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserData stored;
        c.stored(stored);
        prefs.SetString(GAME_DATA_KEY, Encode(stored));
        UserData expected = NewRecord();
        c.expected(expected);
        EXPECT_EQ(Source::Stored, store.LoadAndRepair());
        EXPECT_EQ(expected, store.userData());
        // The repaired record is also written back, so the next launch finds nothing left to
        // repair.
        EXPECT_EQ(expected, Stored());
    }
}

TEST_F(UserDataStoreTest, ValuesNoPlayReachesAreBroughtBackAndLogged) {
    // Tables of four characters, three bar skins, two trails; walls 1 and 2, sinks 1, nothing else
    // for the bathroom.
    DataTables tables;
    // The rows themselves are empty: the check asks only whether a number exists in the table.
    for (int no : {0, 1, 2, 3}) tables.characterDictionary.TryAdd(no, {});
    for (int no : {0, 1, 2}) tables.horizontalbarDictionary.TryAdd(no, {});
    for (int no : {0, 1}) tables.trailEffectDictionary.TryAdd(no, {});
    tables.bathRoomItemDictionary.TryAdd(static_cast<int>(BathRoomItemType::Wall), {});
    tables.bathRoomItemDictionary.TryAdd(static_cast<int>(BathRoomItemType::Sink), {});
    // Find gives a pointer to the inner table of a kind, which exists because the two lines above
    // added it. The wall is kind 0 and the sink kind 4, the same numbers that index
    // bathRoomSettingList.
    for (int no : {1, 2}) tables.bathRoomItemDictionary.Find(0)->TryAdd(no, {});
    tables.bathRoomItemDictionary.Find(4)->TryAdd(1, {});

    // A choice missing from its table falls back to 0, but a wall falls back to 1, because the
    // first three kinds may not be empty. A stage above the limit becomes the limit. Kinds 1, 2
    // and 3 have no rows here, so their values are left alone, as the row with a 5 at index 3
    // shows.
    const struct {
        const char* name;
        std::function<void(UserData&)> stored, expected;  // applied to NewRecord()
        const char* logged;                               // the field named, or null
        bool withTables = true;
    } cases[] = {
        {"a huge stage", [](auto& d) { d.currentStageNo = 2147483647; },
         [](auto& d) { d.currentStageNo = UserData::STAGE_LIMIT; }, "currentStageNo"},
        {"the highest stage is kept", [](auto& d) { d.currentStageNo = UserData::STAGE_LIMIT; },
         [](auto& d) { d.currentStageNo = UserData::STAGE_LIMIT; }, nullptr},
        {"a character not in the table", [](auto& d) { d.currentCharacter = 99999; }, [](auto&) {},
         "currentCharacter: 99999 is not a number of Table/Table_Character"},
        {"the last character is kept", [](auto& d) { d.currentCharacter = 3; },
         [](auto& d) { d.currentCharacter = 3; }, nullptr},
        {"a bar skin not in the table", [](auto& d) { d.currentHorizontal = 3; }, [](auto&) {},
         "currentHorizontal"},
        {"a negative trail", [](auto& d) { d.currentTrailEffect = -1; }, [](auto&) {},
         "currentTrailEffect"},
        {"a wall not in the table: the first wall",
         [](auto& d) { d.bathRoomSettingList = {9, 1, 1, 0, 0, 0, 0, 0, 0}; }, [](auto&) {},
         "bathRoomSettingList[0]: 9"},
        {"a sink not in the table: none",
         [](auto& d) { d.bathRoomSettingList = {2, 1, 1, 0, 77, 0, 0, 0, 0}; },
         [](auto& d) { d.bathRoomSettingList[0] = 2; }, "bathRoomSettingList[4]: 77"},
        {"a kind without rows is not checked", [](auto& d) { d.bathRoomSettingList[3] = 5; },
         [](auto& d) { d.bathRoomSettingList[3] = 5; }, nullptr},
        {"without tables only the stage is checked",
         [](auto& d) {
             d.currentCharacter = 99999;
             d.currentStageNo = 2000000;
         },
         [](auto& d) {
             d.currentCharacter = 99999;
             d.currentStageNo = UserData::STAGE_LIMIT;
         },
         "currentStageNo: 2000000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a complete record, so that the edit of the row is the only thing the load
        // can find to change.
        UserData stored = NewRecord();
        c.stored(stored);
        prefs.SetString(GAME_DATA_KEY, Encode(stored));
        UserData expected = NewRecord();
        c.expected(expected);

        LogCapture log;
        EXPECT_EQ(Source::Stored, store.LoadAndRepair(c.withTables ? &tables : nullptr));
        EXPECT_EQ(expected, store.userData());
        EXPECT_EQ(expected, Stored());
        // One warning when a value was changed and none when it was kept; a warning for each
        // checked field would bury the one that matters.
        EXPECT_EQ(c.logged ? 1 : 0, log.Count(LogLevel::Warning)) << log.AllText();
        if (c.logged) {
            EXPECT_TRUE(log.Has(LogLevel::Warning, {"\"GameData\"", c.logged})) << log.AllText();
        }
    }

    // Tables that did not load check nothing: a choice is never undone for want of data.
    UserData stored = NewRecord();
    stored.currentCharacter = 5;
    prefs.SetString(GAME_DATA_KEY, Encode(stored));
    // Every table in it is empty, which is treated like passing no tables: character 5 stays
    // although no row allows it.
    const DataTables none;
    store.LoadAndRepair(&none);
    EXPECT_EQ(5, store.CurrentChacterType());
}

TEST_F(UserDataStoreTest, ARecordMadeElsewhereInTheStoredFormatLoads) {
    prefs.SetString(GAME_DATA_KEY, FULL_STORED);
    EXPECT_EQ(Source::Stored, store.LoadAndRepair());
    EXPECT_EQ(FullRecord(), store.userData());
    // Comparing strings works because encoding is repeatable: a repair that altered any field, or
    // wrote it differently, would change the text.
    EXPECT_EQ(FULL_STORED, prefs.GetString(GAME_DATA_KEY));  // already repaired: same string

    // Keys missing from the text (every list among them) are repaired like an empty record's.
    prefs.SetString(GAME_DATA_KEY, PARTIAL_STORED);
    EXPECT_EQ(Source::Stored, store.LoadAndRepair());
    // Just the two fields present in the text differ from a new record; the unknown key in it
    // leaves no trace.
    UserData expected = NewRecord();
    expected.currentCoin = 30;
    expected.currentStageNo = 3;
    EXPECT_EQ(expected, store.userData());
}

// ---- Unreadable saves ---------------------------------------------------------------------------

struct Corrupt {
    const char* name;
    std::string stored;
};

// One value for each point at which reading can stop: Base64, padding, JSON, the record's shape, a
// field's type, a field's range and the end of the text. A new reason for refusing a save deserves
// a row here, since the recovery has to treat them alike.
std::vector<Corrupt> CorruptValues() {
    // Encrypts any text under the right key, so a fault lies in the content alone.
    // UserDataCodec::Encode could not be used, as it takes a UserData and writes complete records.
    const auto encrypt = [](std::string_view json) {
        return *AES256Cipher::AES_encrypt(json, TEST_KEY);
    };
    // The length 25 is given because the text contains a zero byte: 17 characters of record, the
    // zero and the 7 letters of "garbage". Without it the view would end at the zero and hold a
    // correct record.
    return {
        {"bad Base64", "not a save!"},
        {"Base64 cut short", std::string(FULL_STORED.substr(0, 30))},
        {"bad padding", std::string(BAD_PADDING_STORED)},
        {"another key", *AES256Cipher::AES_encrypt(FULL_JSON, OTHER_KEY)},
        {"not JSON", std::string(HELLO_STORED)},
        {"not a record", encrypt("[1,2,3]")},
        {"wrong type", encrypt(R"({"currentCoin":"lots"})")},
        {"negative coins", encrypt(R"({"currentCoin":-5})")},
        {"too many keys", encrypt(R"({"currentKey":9})")},
        {"bytes after the record", encrypt(std::string_view("{\"currentCoin\":7}\0garbage", 25))},
    };
}

TEST_F(UserDataStoreTest, UnreadableSaveIsKeptAsideAndTheBackupRestored) {
    for (const auto& c : CorruptValues()) {
        SCOPED_TRACE(c.name);
        // Removes the copy kept for the previous row as well, so the check of the kept copies
        // below sees a single value.
        prefs.DeleteAll();
        // A good load leaves the backup; then play goes on, then the value gets damaged.
        prefs.SetString(GAME_DATA_KEY, FULL_STORED);
        ASSERT_EQ(Source::Stored, store.LoadAndRepair());
        // A change is written to "GameData" but not to the backup, so the record now has 1255
        // coins and the backup still 1250.
        store.AddCoin(5);
        prefs.SetString(GAME_DATA_KEY, c.stored);

        LogCapture log;
        // The five coins are lost with the damaged value: the backup is the best readable record
        // left, as no kept copy can be read either.
        EXPECT_EQ(Source::Backup, store.LoadAndRepair());
        EXPECT_EQ(FullRecord(), store.userData());  // the record as of the last good load
        EXPECT_EQ(FullRecord(), Stored());
        // The damaged string is kept unchanged before "GameData" is overwritten with the restored
        // record, so it can still be examined or restored later.
        EXPECT_EQ(std::vector<std::string>{c.stored}, Kept(prefs));
        // One message tells the whole recovery: which value was unreadable, where it was kept and
        // what was restored.
        EXPECT_EQ(1, log.Count(LogLevel::Error));
        EXPECT_TRUE(log.Has(LogLevel::Error, {"GameData", "GameData.unreadable", "restored"}));
        EXPECT_EQ(std::string::npos, log.AllText().find(std::string(TEST_KEY)));
    }
}

TEST_F(UserDataStoreTest, UnreadableSaveWithoutUsableBackupStartsANewRecord) {
    const std::string damaged(BAD_PADDING_STORED);
    const struct {
        // In the second row the backup's text comes first because it is kept before the record's.
        // The record, being the newer of the two, thus ends up as the latest copy, which the
        // search for a readable copy depends on.
        const char* name;
        std::string record, backup;  // "" for none
        std::vector<std::string> kept;
    } cases[] = {
        {"no backup", damaged, "", {damaged}},
        {"backup unreadable too", damaged, "also broken", {"also broken", damaged}},
        {"no record, backup unreadable", "", "also broken", {"also broken"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        if (!c.record.empty()) prefs.SetString(GAME_DATA_KEY, c.record);
        if (!c.backup.empty()) prefs.SetString(GAME_DATA_BACKUP_KEY, c.backup);

        LogCapture log;
        // A single unreadable value is enough to make this Defaults and not FirstLaunch, even when
        // there is no record at all, as in the third row.
        EXPECT_EQ(Source::Defaults, store.LoadAndRepair());
        EXPECT_EQ(NewRecord(), store.userData());
        EXPECT_EQ(NewRecord(), Stored());
        // Both unreadable values are kept, and the backup's own stays where it was. In the row
        // without a backup GetString gives "", which equals the row's empty text.
        EXPECT_EQ(c.kept, Kept(prefs));
        // A record made from nothing never takes the backup's place.
        EXPECT_EQ(c.backup, prefs.GetString(GAME_DATA_BACKUP_KEY));
        EXPECT_EQ(1, log.Count(LogLevel::Error));
        EXPECT_TRUE(log.Has(LogLevel::Error, {"new record"})) << log.AllText();
    }
}

// Here the record is not damaged text but absent, empty or of another type. None of these may pass
// for a first launch while a backup exists, or the player would start again from stage 1.
TEST_F(UserDataStoreTest, AMissingOrUnusableRecordBesideAGoodBackupRestoresTheBackup) {
    const struct {
        const char* name;
        std::function<void(MemoryPreferences&)> spoil;
    } cases[] = {
        {"missing", [](auto& p) { p.DeleteKey(GAME_DATA_KEY); }},
        {"empty", [](auto& p) { p.SetString(GAME_DATA_KEY, ""); }},
        {"a number", [](auto& p) { p.SetInt(GAME_DATA_KEY, 4242); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        prefs.SetString(GAME_DATA_KEY, Encode(Played(4242)));
        // This load is what writes the backup; setting "GameData" alone would leave nothing to
        // restore from.
        ASSERT_EQ(Source::Stored, store.LoadAndRepair());  // leaves the backup
        c.spoil(prefs);

        LogCapture log;
        // The string cannot be had in any of the three cases, and the load goes on to the backup
        // the same way.
        EXPECT_EQ(Source::Backup, store.LoadAndRepair());
        EXPECT_EQ(Played(4242), store.userData());
        EXPECT_EQ(Played(4242), Stored());
        EXPECT_EQ(Encode(Played(4242)), prefs.GetString(GAME_DATA_BACKUP_KEY));
        EXPECT_EQ(1, log.Count(LogLevel::Error));
        EXPECT_TRUE(log.Has(LogLevel::Error, {"\"GameData\"", "\"GameData.backup\"", "restored"}))
            << log.AllText();
    }
}

// ---- Kept copies --------------------------------------------------------------------------------

TEST_F(UserDataStoreTest, RunsWithAnotherKeyLoseNoCopyAndTheRightKeyGetsTheLatestRecordBack) {
    // A settings mistake for one run, or for two (the second reads the first's new record).
    for (const int wrongRuns : {1, 2}) {
        // The coins trace the path. The backup holds 4242 and "GameData" 4250. The run with the
        // other key can read neither, so it keeps a copy of both and starts a new record under its
        // own key. Back with the right key, the copy with 4250 has to win over the backup with
        // 4242.
        SCOPED_TRACE(std::to_string(wrongRuns) + " runs with another key");
        prefs.DeleteAll();
        prefs.SetString(GAME_DATA_KEY, Encode(Played(4242)));
        ASSERT_EQ(Source::Stored, store.LoadAndRepair());
        store.AddCoin(8);  // progress since the load: only "GameData" holds it

        UserDataStore otherKey{std::string(OTHER_KEY), &prefs};
        {
            LogCapture log;
            // Defaults and not Stored: with the wrong key the player's record looks like a damaged
            // one, so the error has to point to the setting as the probable cause.
            EXPECT_EQ(Source::Defaults, otherKey.LoadAndRepair());
            EXPECT_TRUE(log.Has(LogLevel::Error, {"probable key mismatch", "saveCipherKey"}))
                << log.AllText();
            EXPECT_EQ(std::string::npos, log.AllText().find(std::string(OTHER_KEY)));
            EXPECT_EQ(std::string::npos, log.AllText().find(std::string(TEST_KEY)));
        }
        // The other run did not replace the backup, because its record was made from nothing and
        // must not displace one that another key might still read.
        EXPECT_EQ(Encode(Played(4242)), prefs.GetString(GAME_DATA_BACKUP_KEY));
        otherKey.AddCoin(3);
        if (wrongRuns == 2) {
            // In the second run the other key reads its own new record, so this is an ordinary
            // load from that key's point of view. The player's record must survive this as well.
            EXPECT_EQ(Source::Stored, otherKey.LoadAndRepair());
        }

        LogCapture log;
        // Kept is the source for a record found among the copies. It is preferred to the backup
        // because it is newer: 4242 + 8 = 4250.
        EXPECT_EQ(Source::Kept, store.LoadAndRepair());
        EXPECT_EQ(Played(4250), store.userData());
        EXPECT_EQ(Played(4250), Stored());
        EXPECT_EQ(1, log.Count(LogLevel::Error));
        EXPECT_TRUE(log.Has(LogLevel::Error, {store.RestoredCopy(), "restored"}));
        // Every value stored on the way is still there: the two records and the other key's one.
        const std::vector<std::string> kept = Kept(prefs);
        // The third copy is the other key's record, which was in "GameData" when the right key
        // came back. It is unreadable here and is kept like any other value before being
        // overwritten.
        EXPECT_EQ(3u, kept.size());
        for (const UserData& record : {Played(4242), Played(4250)}) {
            EXPECT_NE(std::find(kept.begin(), kept.end(), Encode(record)), kept.end());
        }
    }
}

/// Preferences whose storage refuses the kept copies (a full disk, say): they read back for the run
/// but are not stored, as the interface allows.
class CopiesNotStored final : public engine::IPreferences {
public:
    MemoryPreferences values;

    std::string GetString(std::string_view key, std::string_view dflt) const override {
        return values.GetString(key, dflt);
    }
    std::int32_t GetInt(std::string_view key, std::int32_t dflt) const override {
        return values.GetInt(key, dflt);
    }
    float GetFloat(std::string_view key, float dflt) const override {
        return values.GetFloat(key, dflt);
    }
    bool SetString(std::string_view key, std::string_view value) override {
        // The value is stored in memory first and the refusal comes after, so a copy can be read
        // back although the call reported failure. The prefix covers the plain name and the names
        // with a time; the record and its backup are stored normally.
        return values.SetString(key, value) && !key.starts_with(GAME_DATA_UNREADABLE_KEY);
    }
    bool SetInt(std::string_view key, std::int32_t value) override {
        return values.SetInt(key, value);
    }
    bool SetFloat(std::string_view key, float value) override {
        return values.SetFloat(key, value);
    }
    bool HasKey(std::string_view key) const override { return values.HasKey(key); }
    std::vector<std::string> Keys(std::string_view prefix) const override {
        return values.Keys(prefix);
    }
    bool DeleteKey(std::string_view key) override { return values.DeleteKey(key); }
    bool DeleteAll() override { return values.DeleteAll(); }
    bool Save() override { return true; }
};

// The rule tested: a value is overwritten only after its copy is known to be stored. If that
// fails, the store gives up writing for the run instead of destroying the last copy of the damaged
// text.
TEST(UserDataStoreKeeping, AValueThatCannotBeKeptIsNotOverwritten) {
    CopiesNotStored prefs;
    prefs.SetString(GAME_DATA_KEY, "damaged");
    prefs.SetString(GAME_DATA_BACKUP_KEY, Encode(Played(4242)));
    UserDataStore store(std::string(TEST_KEY), &prefs);

    LogCapture log;
    // MemoryOnly tells the caller that progress of this run will not be saved, even though the
    // record itself came from the backup.
    EXPECT_EQ(Source::MemoryOnly, store.LoadAndRepair());
    EXPECT_EQ(Played(4242), store.userData());  // the run plays on the backup's record
    store.AddCoin(10);
    // Still the damaged text after AddCoin, which would otherwise have saved at once. The coins
    // exist in memory alone.
    EXPECT_EQ("damaged", prefs.values.GetString(GAME_DATA_KEY));
    EXPECT_EQ(Encode(Played(4242)), prefs.values.GetString(GAME_DATA_BACKUP_KEY));
    EXPECT_EQ(1, log.Count(LogLevel::Error));
    EXPECT_TRUE(log.Has(LogLevel::Error, {"could not be kept", "nothing is written"}));
    // The copy from the first load can be read back by now. A check that merely looked for an
    // equal value among the copies would take it as stored and overwrite "GameData".
    EXPECT_EQ(Source::MemoryOnly, store.LoadAndRepair()) << "the refused copy is not taken as kept";
}

TEST_F(UserDataStoreTest, EveryDistinctUnreadableValueIsKeptAndOnlyTheOldestBeyondEightDropped) {
    // The plain name without a time counts as the oldest copy, so it is the first to go when the
    // limit is reached.
    prefs.SetString(GAME_DATA_UNREADABLE_KEY, "kept by an earlier version");
    std::vector<std::string> damaged;
    for (int i = 0; i < 9; ++i) {
        damaged.push_back("damaged " + std::to_string(i));
        for (int again = 0; again < 2; ++again) {  // the same value twice makes one copy
            // Has to be set again each time, because the load before it replaced the damaged value
            // with a new record.
            prefs.SetString(GAME_DATA_KEY, damaged.back());
            store.LoadAndRepair();
        }
        // The old copy and "damaged 0" to "damaged 6" make eight, so nothing has been dropped yet.
        // The next value pushes out the old copy and the one after it "damaged 0".
        if (i == 6) {
            EXPECT_EQ(8u, Kept(prefs).size());
            EXPECT_EQ("kept by an earlier version", Kept(prefs).front());
        }
    }
    // Nine damaged values without the first leave the eight newest, in the order they were kept.
    EXPECT_EQ(std::vector<std::string>(damaged.begin() + 1, damaged.end()), Kept(prefs));
}

TEST_F(UserDataStoreTest, CopiesSortInTheOrderTheyWereKeptWhateverTheClockSays) {
    const std::time_t noon = 1767268800;  // 2026-01-01 12:00:00 UTC
    // The time of the copy is passed in, so the names can be checked exactly.
    EXPECT_EQ("GameData.unreadable.20260101T120000Z", UnreadableSaves::Keep(prefs, "a", noon));
    // A different value in the same second gets a number after the time, since the first name is
    // taken.
    EXPECT_EQ("GameData.unreadable.20260101T120000Z-2", UnreadableSaves::Keep(prefs, "b", noon));
    // A value that is already kept gets no second copy: the call returns the name of the existing
    // one.
    EXPECT_EQ("GameData.unreadable.20260101T120000Z", UnreadableSaves::Keep(prefs, "a", noon));
    UnreadableSaves::Keep(prefs, "c", noon - 3600);  // the clock went back an hour
    // This puts more than ten copies into one second, so the order cannot rest on comparing the
    // names as plain text, where "-10" comes before "-2".
    for (int i = 0; i < 9; ++i) UnreadableSaves::Keep(prefs, "d" + std::to_string(i), noon);
    UnreadableSaves::Keep(prefs, "e", noon + 1);
    // Thirteen values were kept in all, and the limit of eight has dropped a, b, c, d0 and d1.
    EXPECT_EQ((std::vector<std::string>{"d2", "d3", "d4", "d5", "d6", "d7", "d8", "e"}),
              Kept(prefs));
}

// A key of the wrong length cannot decrypt anything, which says nothing about the record. The
// store therefore neither reads nor replaces it and plays on a new record in memory.
TEST_F(UserDataStoreTest, UnusableKeyLeavesTheStoredRecordUntouched) {
    // Empty, too short, and one character too long: the last is TEST_KEY with a "w" added, 33
    // characters instead of 32.
    for (const char* key : {"", "too short", "0123456789abcdefghijklmnopqrstuvw"}) {
        SCOPED_TRACE(key);
        MemoryPreferences kept;
        kept.SetString(GAME_DATA_KEY, FULL_STORED);
        UserDataStore noKey(key, &kept);

        LogCapture log;
        EXPECT_EQ(Source::MemoryOnly, noKey.LoadAndRepair());
        EXPECT_EQ(NewRecord(), noKey.userData());
        noKey.AddCoin(10);
        // Save reports the failure to a caller that asks. AddCoin has no such result, but its
        // change still counts for the run, as the ten coins show.
        EXPECT_FALSE(noKey.Save());
        EXPECT_EQ(10, noKey.GetCoin());
        EXPECT_EQ(FULL_STORED, kept.GetString(GAME_DATA_KEY));
        // No copy and no backup are made either, because the stored value was not found to be
        // damaged.
        EXPECT_TRUE(Kept(kept).empty());
        EXPECT_FALSE(kept.HasKey(GAME_DATA_BACKUP_KEY));
        // Still one error after a load, a change and a Save: the cause is reported at the load and
        // not again for each write that is left out.
        EXPECT_EQ(1, log.Count(LogLevel::Error));
        EXPECT_TRUE(log.Has(LogLevel::Error, {"saveCipherKey"}));
    }
}

// ---- Operations ---------------------------------------------------------------------------------

TEST_F(UserDataStoreTest, EveryChangeIsSavedBeforeItReturns) {
    store.LoadAndRepair();
    // The rows run in order on one store and build on each other: 120 coins are added and 20
    // spent, which leaves 100; two keys become one; character 3 is first earned through the gauge
    // and then bought. Moving or removing a row changes what later rows must expect.
    const struct {
        const char* name;
        std::function<void(UserDataStore&)> change;
        std::function<bool(const UserData&)> holds;
    } cases[] = {
        {"stage", [](auto& s) { s.SetCurrentStageNo(5); },
         [](auto& d) { return d.currentStageNo == 5; }},
        {"character", [](auto& s) { s.SetCurrentChacterType(2); },
         [](auto& d) { return d.currentCharacter == 2; }},
        {"bar skin", [](auto& s) { s.SetCurrentHorizontalBarType(3); },
         [](auto& d) { return d.currentHorizontal == 3; }},
        {"trail", [](auto& s) { s.SetCurrentTraillEffectType(4); },
         [](auto& d) { return d.currentTrailEffect == 4; }},
        {"agreement", [](auto& s) { s.SetAgreement(true); }, [](auto& d) { return d.agreement; }},
        {"add coins", [](auto& s) { s.AddCoin(120); },
         [](auto& d) { return d.currentCoin == 120; }},
        {"use coins", [](auto& s) { EXPECT_TRUE(s.UseCoin(20)); },
         [](auto& d) { return d.currentCoin == 100; }},
        {"add keys", [](auto& s) { s.AddKey(2); }, [](auto& d) { return d.currentKey == 2; }},
        {"use a key", [](auto& s) { s.UseKey(); }, [](auto& d) { return d.currentKey == 1; }},
        {"gauge", [](auto& s) { s.AddCharacterRewardRatio(35); },
         [](auto& d) { return d.currentCharacterRewardRatio == 35; }},
        {"empty gauge", [](auto& s) { s.UseCharacterRewardRatio(); },
         [](auto& d) { return d.currentCharacterRewardRatio == 0; }},
        {"gauge character", [](auto& s) { s.AddADCharacter(3); },
         [](auto& d) { return d.adUnlockCharacterList == std::vector<int>{3}; }},
        {"character bought", [](auto& s) { s.AddCharacter(3); },
         [](auto& d) {
             // Getting a character does two things in one save: it joins the owned ones and leaves
             // the list of those earned through the gauge.
             return d.adUnlockCharacterList.empty() &&
                    d.currentCharacterList == std::vector<int>{0, 3};
         }},
        {"bar skin bought", [](auto& s) { s.AddHorizontalBar(6); },
         [](auto& d) {
             return d.currentHorizontalBarList == std::vector<int>{0, 6};
         }},
        {"trail bought", [](auto& s) { s.AddTrailEffect(2); },
         [](auto& d) {
             return d.currentTrailEffectList == std::vector<int>{0, 2};
         }},
        {"bathroom choice", [](auto& s) { s.SetCurrentBathRoomItem(BathRoomItemType::Sink, 2); },
         [](auto& d) { return d.bathRoomSettingList[4] == 2; }},
        {"bathroom item", [](auto& s) { s.AddBathRoomItem(BathRoomItemType::WasingMachine, 3); },
         [](auto& d) { return d.bathRoomItemList[8].datas == std::vector<int>{3}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(store);
        EXPECT_TRUE(c.holds(store.userData()));
        // Read back after each single change, so a method that forgot to save is found at its own
        // row and not hidden by the next save.
        EXPECT_EQ(store.userData(), Stored());
    }
}

TEST_F(UserDataStoreTest, CountersStayWithinTheirLimits) {
    store.LoadAndRepair();
    // The limits are what the codec accepts. A record with negative coins or a fourth key would be
    // refused at the next launch, so a counter that slipped past them would cost the player the
    // save. Adding stops at a limit: 2147483000 + 1000 would be 353 above the largest int and
    // becomes that int. Spending is refused instead, with nothing taken.
    const struct {
        const char* name;
        std::function<void(UserDataStore&)> setUp;
        std::function<void(UserDataStore&)> act;
        int coins, keys, gauge;
    } cases[] = {
        {"a fourth key is not kept", [](auto& s) { s.AddKey(3); }, [](auto& s) { s.AddKey(1); }, 0,
         3, 0},
        {"keys never below 0", [](auto& s) { s.AddKey(1); }, [](auto& s) { s.AddKey(-5); }, 0, 0,
         0},
        {"no key to use", [](auto&) {}, [](auto& s) { s.UseKey(); }, 0, 0, 0},
        {"spending more than held is refused", [](auto& s) { s.AddCoin(40); },
         [](auto& s) { EXPECT_FALSE(s.UseCoin(50)); }, 40, 0, 0},
        {"spending all", [](auto& s) { s.AddCoin(40); },
         [](auto& s) { EXPECT_TRUE(s.UseCoin(40)); }, 0, 0, 0},
        {"negative spending is refused", [](auto& s) { s.AddCoin(40); },
         [](auto& s) { EXPECT_FALSE(s.UseCoin(-10)); }, 40, 0, 0},
        {"coins stop at the largest int", [](auto& s) { s.AddCoin(2147483000); },
         [](auto& s) { s.AddCoin(1000); }, 2147483647, 0, 0},
        {"coins never below 0", [](auto& s) { s.AddCoin(10); }, [](auto& s) { s.AddCoin(-30); }, 0,
         0, 0},
        {"gauge never below 0", [](auto& s) { s.AddCharacterRewardRatio(10); },
         [](auto& s) { s.AddCharacterRewardRatio(-30); }, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        // With the preferences emptied this is a first launch again, which sets the coins, keys
        // and gauge of the reused store back to 0.
        store.LoadAndRepair();
        c.setUp(store);
        c.act(store);
        EXPECT_EQ(c.coins, store.GetCoin());
        EXPECT_EQ(c.keys, store.GetKey());
        EXPECT_EQ(c.gauge, store.GetCharacterRewardRatio());
        // Whatever the counters did, the next launch reads the save back.
        EXPECT_EQ(Source::Stored, store.LoadAndRepair());
    }
}

TEST_F(UserDataStoreTest, KeysStopAtTheTablesKeyCountOrThreeWhenItIsUnusable) {
    // The limit of the table is used when it lies between 1 and 3. Zero would let no key be kept,
    // and five would allow records the codec refuses, so both fall back to 3 with a warning.
    const struct {
        const char* name;
        std::optional<int> maxKeyCount;  // nullopt: never set, as tools use the store
        int keys;
        bool logged;
    } cases[] = {
        {"never set", std::nullopt, 3, false},
        {"the table's 2", 2, 2, false},
        {"the table's 1", 1, 1, false},
        {"no tables (0)", 0, 3, true},
        {"above what a record holds", 5, 3, true},
        {"negative", -1, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        // A new store for each row, because a limit set once stays with its store and would reach
        // the row where none is set.
        UserDataStore fresh{std::string(TEST_KEY), &prefs};
        LogCapture log;
        if (c.maxKeyCount) fresh.SetMaxKeyCount(*c.maxKeyCount);
        fresh.LoadAndRepair();
        // More than any limit in the table above, so the number of keys kept is the limit in
        // force.
        fresh.AddKey(5);
        EXPECT_EQ(c.keys, fresh.GetKey());
        EXPECT_EQ(c.keys, DecodeOrFail(prefs.GetString(GAME_DATA_KEY)).currentKey);
        // Compared with a bool, so that a warning for a usable limit fails the test just as a
        // missing one does.
        EXPECT_EQ(c.logged, log.Has(LogLevel::Warning, {"Table/Table_Common", "MaxKeyCount",
                                                        "Value", "keys are kept up to 3"}))
            << log.AllText();
    }
}

TEST_F(UserDataStoreTest, CollectionsAnswerMembership) {
    store.LoadAndRepair();
    store.AddADCharacter(4);
    store.AddADCharacter(5);
    // Earned through the gauge and owned are separate lists: a character in the first does not
    // count as owned until it is added.
    EXPECT_TRUE(store.IsContainsADCharacter(4));
    EXPECT_FALSE(store.IsContainsCharacter(4));
    store.AddCharacter(4);  // claimed with the video
    EXPECT_TRUE(store.IsContainsCharacter(4));
    EXPECT_FALSE(store.IsContainsADCharacter(4));
    // Taking 4 off the list must leave the other entry there.
    EXPECT_TRUE(store.IsContainsADCharacter(5));
    store.AddCharacter(7);  // bought outright: nothing to take off the gauge list
    EXPECT_EQ((std::vector<int>{0, 4, 7}), store.userData().currentCharacterList);

    EXPECT_TRUE(store.IsContainsHorizontalBar(0));
    EXPECT_FALSE(store.IsContainsHorizontalBar(2));
    EXPECT_TRUE(store.IsContainsTrailEffect(0));
    EXPECT_FALSE(store.IsContainsTrailEffect(1));

    // These are the values of a new record: the wall starts with item 1 chosen and the cabinet
    // with none, which reads as 0. The toilet is one of the three kinds that own item 1 from the
    // start, the shower is not.
    EXPECT_EQ(1, store.GetCurrentBathRoomItem(BathRoomItemType::Wall));
    EXPECT_EQ(0, store.GetCurrentBathRoomItem(BathRoomItemType::Cabinet));
    EXPECT_TRUE(store.IsContainsBathRoomItem(BathRoomItemType::Toilet, 1));
    EXPECT_FALSE(store.IsContainsBathRoomItem(BathRoomItemType::Shower, 1));
}

TEST_F(UserDataStoreTest, UnknownBathroomKindIsIgnored) {
    store.LoadAndRepair();
    const UserData before = store.userData();
    LogCapture log;
    // The kinds run from 0 to 8, so 9 is the first number past the end and -1 the last before the
    // start. Both would index outside the lists if they were not checked.
    store.SetCurrentBathRoomItem(static_cast<BathRoomItemType>(9), 1);
    store.AddBathRoomItem(static_cast<BathRoomItemType>(-1), 1);
    EXPECT_EQ(before, store.userData());
    EXPECT_EQ(0, store.GetCurrentBathRoomItem(static_cast<BathRoomItemType>(42)));
    EXPECT_FALSE(store.IsContainsBathRoomItem(static_cast<BathRoomItemType>(-3), 1));
    // The two errors are those of the two writing calls. The questions above answer 0 or false
    // without logging.
    EXPECT_EQ(2, log.Count(LogLevel::Error));
}

TEST_F(UserDataStoreTest, BathroomOperationsBeforeLoadDoNotOverrun) {
    // Start-up order puts the load first; a caller that runs early must not write past the lists.
    store.AddBathRoomItem(BathRoomItemType::WasingMachine, 2);
    // Before a load the lists of the record are empty, so both writing methods have to lengthen
    // the list before they set an entry.
    store.SetCurrentBathRoomItem(BathRoomItemType::WallProps, 3);
    EXPECT_TRUE(store.IsContainsBathRoomItem(BathRoomItemType::WasingMachine, 2));
    EXPECT_EQ(3, store.GetCurrentBathRoomItem(BathRoomItemType::WallProps));
}

// ---- Durability ---------------------------------------------------------------------------------

TEST(UserDataStoreFile, ARecordStoredAsBytesRestoresTheBackup) {
    engine::test::TestDir dir;
    const auto file = dir / "prefs.sqlite";
    {
        engine::SqlitePreferences prefs(file);
        UserDataStore store(std::string(TEST_KEY), &prefs);
        prefs.SetString(GAME_DATA_KEY, Encode(Played(4242)));
        // Leaves the backup the second half of the test needs; the scope then closes the file
        // before it is changed from outside.
        ASSERT_EQ(Source::Stored, store.LoadAndRepair());
    }
    // Another program wrote the record as a blob, which the preferences skip as unreadable.
    sqlite3* db = nullptr;
    // Uses SQLite directly because SqlitePreferences offers no way to store a blob.
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &db));
    ASSERT_EQ(SQLITE_OK,
              sqlite3_exec(db, "UPDATE prefs SET value = x'00ff10' WHERE key = 'GameData'", nullptr,
                           nullptr, nullptr));
    sqlite3_close(db);

    engine::SqlitePreferences prefs(file);
    UserDataStore store(std::string(TEST_KEY), &prefs);
    // Created after the preferences were opened, so whatever opening the file logs about the blob
    // is not counted below.
    LogCapture log;
    EXPECT_EQ(Source::Backup, store.LoadAndRepair());
    EXPECT_EQ(4242, store.GetCoin());
    // A fresh reader of the file shows that the restored record took the place of the blob on disk
    // and not just in the memory of the open preferences.
    EXPECT_EQ(Played(4242), DecodeOrFail(engine::SqlitePreferences(file).GetString(GAME_DATA_KEY)));
    EXPECT_EQ(1, log.Count(LogLevel::Error));
}

TEST(UserDataStoreDurability, ASavedChangeIsInTheFileWhenTheCallReturns) {
    engine::test::TestDir dir;
    const auto file = dir / "prefs.sqlite";
    engine::SqlitePreferences prefs(file);
    UserDataStore store(std::string(TEST_KEY), &prefs);
    store.LoadAndRepair();
    store.AddCoin(77);
    store.AddTrailEffect(3);

    // Opened while the first one is still open, so nothing that is written only on closing can
    // help this test to pass.
    engine::SqlitePreferences other(file);  // a second reader sees only what is committed
    EXPECT_EQ(store.userData(), DecodeOrFail(other.GetString(GAME_DATA_KEY)));
}

TEST(UserDataStoreDurability, AKillAtAnyMomentLeavesEveryReturnedChange) {
    engine::test::TestDir dir;
    const auto file = dir / "prefs.sqlite";
    // The rounds share one file, so each child goes on from the coins of the round before, and the
    // save must also load after several kills.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(0, ::pipe(pipeFds));
        // The child opens the database itself after the fork, since an SQLite connection must not
        // be carried across one.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The player earning coins as fast as the storage allows; reports each returned call.
            ::close(pipeFds[0]);
            engine::SqlitePreferences prefs(file);
            UserDataStore store(std::string(TEST_KEY), &prefs);
            store.LoadAndRepair();
            for (;;) {
                // The count is written to the pipe only after AddCoin has returned, so each number
                // the parent reads stands for a change that was promised to be saved.
                store.AddCoin(1);
                const int coins = store.GetCoin();
                // _exit ends the child without running the exit handlers and test clean-up it
                // inherited from the parent.
                if (::write(pipeFds[1], &coins, sizeof coins) != sizeof coins) ::_exit(1);
            }
        }
        ::close(pipeFds[1]);
        // The parent has closed its own writing end by now. Otherwise the loop after the kill,
        // which takes the reports still in the pipe, would wait forever for the end of the data.
        int last = -1, value = 0, reports = 0;
        // The kill comes after 10, 17 and 24 reports, so it strikes at a different point in each
        // round.
        while (reports < 10 + round * 7 &&
               ::read(pipeFds[0], &value, sizeof value) == sizeof value) {
            last = value;
            ++reports;
        }
        ::kill(child, SIGKILL);
        while (::read(pipeFds[0], &value, sizeof value) == sizeof value) last = value;
        ::close(pipeFds[0]);
        ::waitpid(child, nullptr, 0);

        // Opened only after waitpid, when the child is gone and no longer holds the file.
        engine::SqlitePreferences prefs(file);
        UserDataStore store(std::string(TEST_KEY), &prefs);
        // Stored and not Backup: the kill must leave the record itself readable, not just
        // something to recover from.
        ASSERT_EQ(Source::Stored, store.LoadAndRepair());
        // The saved count may be one above the last report, when the child was stopped after the
        // save but before it could write to the pipe.
        EXPECT_GE(store.GetCoin(), last);
        EXPECT_LE(store.GetCoin(), last + 1);  // at most the call the kill interrupted
    }
}

}  // namespace
