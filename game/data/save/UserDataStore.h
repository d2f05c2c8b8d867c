#pragma once

// The player's record with every operation that reads or changes it, kept in the preferences
// under "GameData" and written back (committed) before each changing operation returns.
// UserDataManager is this store as the scene's manager component; tools and tests use the store on
// its own with any IPreferences.
//
// Recovery: "GameData.backup" holds the stored form of the record as of the last successful load.
// When "GameData" is missing, empty, not text or cannot be read (bad Base64, bad padding, another
// key, not a record, wrong types, impossible values), the backup is restored, else the newest kept
// copy that decodes (below), else a new record is started; one error line says what happened. Only
// when no stored value exists at all is it a first launch.
//
// Nothing unreadable is ever overwritten: each load first keeps every value of "GameData" and
// "GameData.backup" that does not decode (UnreadableSaves.h), and a new record made because
// nothing could be read never replaces the backup. A value that does not even decrypt is probably
// another key's; when nothing stored decrypts, the error line says so, naming the setting.
//
// A backup that is itself among the kept copies was unreadable once, under another key; copies
// kept since then that decode now are later states of the same record (the record is always kept
// after its backup), so the newest of them is restored instead of the backup.
//
// A missing or malformed cipher key never touches the stored values: the run plays on a record held
// in memory.

#include <string>
#include <string_view>
#include <utility>

#include "engine/storage/Preferences.h"
#include "game/base/BathRoomItemType.h"
#include "game/data/save/UserData.h"

class DataTables;

class UserDataStore {
public:
    /// Where LoadAndRepair took the record from.
    enum class LoadSource {
        FirstLaunch,  ///< nothing stored yet: a new record
        Stored,       ///< the stored record
        Backup,       ///< "GameData" was missing or unreadable; the backup was restored
        Kept,         ///< "GameData" and the backup were unusable; a kept copy was restored
        Defaults,     ///< stored values exist but none could be read: a new record
        MemoryOnly,   ///< the cipher key is unusable (or an unreadable value could not be kept):
                      ///< the record is held in memory, nothing stored is overwritten
    };

    /// `cipherKey`: the 32-character saveCipherKey setting. `preferences`: where the record lives;
    /// nullptr means the game's installed preferences (engine::PlayerPrefs), looked up per call.
    explicit UserDataStore(std::string cipherKey, engine::IPreferences* preferences = nullptr);
    virtual ~UserDataStore() = default;

    /// Replaces the cipher key (the manager takes it from the settings when it loads).
    void SetCipherKey(std::string cipherKey) { cipherKey_ = std::move(cipherKey); }

    /// Sets how many keys AddKey keeps at most: the common table's MaxKeyCount (the manager takes
    /// it from the loaded tables). A count outside 1 to UserData::KEY_LIMIT, as missing or broken
    /// tables give, keeps UserData::KEY_LIMIT and is logged once, naming the table and the value.
    void SetMaxKeyCount(int count);
    /// The most keys AddKey keeps: UserData::KEY_LIMIT until SetMaxKeyCount.
    int MaxKeyCount() const { return maxKeyCount_; }

    /// Reads the stored record (or recovers, see above), repairs it (UserDataCodec::Repair, with
    /// `tables` when the game's data is loaded), saves it and refreshes the backup. Returns where
    /// the record came from.
    LoadSource LoadAndRepair(const DataTables* tables = nullptr);
    /// The name of the kept copy the last LoadAndRepair restored (LoadSource::Kept), else empty.
    const std::string& RestoredCopy() const { return restoredCopy_; }
    /// Writes the record's stored form under "GameData". True when it is committed to storage.
    bool Save();

    /// The record as held now (equal to the stored one after any saving operation).
    const UserData& userData() const { return userData_; }

    // ---- Properties (the setters save) ----------------------------------------------------------
    int CurrentStageNo() const { return userData_.currentStageNo; }
    void SetCurrentStageNo(int no);
    int CurrentChacterType() const { return userData_.currentCharacter; }
    void SetCurrentChacterType(int no);
    int CurrentHorizontalBarType() const { return userData_.currentHorizontal; }
    void SetCurrentHorizontalBarType(int no);
    int CurrentTraillEffectType() const { return userData_.currentTrailEffect; }
    void SetCurrentTraillEffectType(int no);
    bool Agreement() const { return userData_.agreement; }
    /// Records the agreement: the flag becomes true whatever is passed (an accepted agreement is
    /// never withdrawn).
    void SetAgreement(bool value = true);

    // ---- Coins, keys and the character gauge ----------------------------------------------------
    /// Adds coins (a negative value takes some away, never below 0; the total stops at the
    /// largest int). Saves.
    void AddCoin(int value);
    int GetCoin() const { return userData_.currentCoin; }
    /// Spends `value` coins when that many are held: saves and returns true. Otherwise (or for a
    /// negative value) changes nothing and returns false.
    bool UseCoin(int value);
    /// Adds (or with a negative count removes) keys, keeping 0 to MaxKeyCount. Saves.
    void AddKey(int count);
    /// Spends one key. With no key held nothing changes (logged as a warning). Saves.
    void UseKey();
    int GetKey() const { return userData_.currentKey; }
    /// Raises the character gauge by `ratio` percent (never below 0). Saves.
    void AddCharacterRewardRatio(int ratio);
    /// Empties the character gauge. Saves.
    void UseCharacterRewardRatio();
    int GetCharacterRewardRatio() const { return userData_.currentCharacterRewardRatio; }

    // ---- Collections ----------------------------------------------------------------------------
    /// Owns character `no` (taking it off the list of gauge-unlocked characters). Saves.
    void AddCharacter(int no);
    bool IsContainsCharacter(int no) const;
    /// Unlocks character `no` by the gauge, to be claimed with a rewarded video. Saves.
    void AddADCharacter(int no);
    bool IsContainsADCharacter(int no) const;
    void AddHorizontalBar(int no);
    bool IsContainsHorizontalBar(int no) const;
    void AddTrailEffect(int no);
    bool IsContainsTrailEffect(int no) const;

    // ---- Bathroom -------------------------------------------------------------------------------
    /// Chooses item `no` for the kind. Saves. A value outside the enumeration is ignored (logged).
    void SetCurrentBathRoomItem(BathRoomItemType bathRoomItemType, int no);
    /// The chosen item of the kind; 0 when none is chosen or the kind is unknown.
    int GetCurrentBathRoomItem(BathRoomItemType bathRoomItemType) const;
    /// Owns item `no` of the kind. Saves. A value outside the enumeration is ignored (logged).
    void AddBathRoomItem(BathRoomItemType bathRoomItemType, int no);
    bool IsContainsBathRoomItem(BathRoomItemType bathRoomItemType, int no) const;

protected:
    UserData userData_;

private:
    engine::IPreferences& Prefs() const;
    bool KeyUsable() const;
    /// Checks a bathroom kind and makes sure both bathroom lists reach it.
    bool ReachKind(BathRoomItemType bathRoomItemType, const char* operation);

    std::string cipherKey_;
    engine::IPreferences* preferences_;
    int maxKeyCount_ = UserData::KEY_LIMIT;
    bool writeFailureLogged_ = false;
    /// False while the record must stay in memory (see LoadSource::MemoryOnly).
    bool writable_ = true;
    std::string restoredCopy_;
};
