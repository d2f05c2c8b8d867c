/*
 * Holds the player's record in memory and writes it back, encrypted, as it changes. LoadAndRepair
 * comes first: it reads the stored record and its backup, keeps a copy of text it cannot read,
 * lets Recover choose a replacement if the record itself fails, then repairs, saves and refreshes
 * the backup. It also decides through writable_ whether this run may write at all. Later changes
 * go to userData_ first and then through Save, so a failed write leaves the new state in memory
 * for the next attempt.
 */
#include "game/data/save/UserDataStore.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/base/Log.h"
#include "game/data/save/AES256Cipher.h"
#include "game/data/save/UnreadableSaves.h"
#include "game/data/save/UserDataCodec.h"

namespace Log = engine::Log;

namespace {

/// a + b kept within [0, largest int]: counters never wrap or go negative.
int AddClamped(int a, int b) {
    // The sum is taken in 64 bits, so it cannot overflow before the clamp: 2147483647 + 1 stays
    // 2147483647, and 5 + -8 gives 0.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

bool Contains(const std::vector<int>& list, int no) {
    return std::find(list.begin(), list.end(), no) != list.end();
}

/// One stored preference as the load finds it.
struct StoredValue {
    /// In this order: the first two mean nothing was saved there.
    enum class Kind { Missing, Empty, NotText, Text };
    Kind kind = Kind::Missing;
    std::string text;
    bool decodes = false;   ///< a record the game loads
    bool decrypts = false;  ///< the cipher accepts it under the key (decodes or not)
    bool blocks = false;    ///< Base64 of whole cipher blocks: what the cipher wrote, under a key
    std::string error;      ///< why it does not decode
    UserData record;
    std::string keptAs;  ///< the kept copy holding it, when it does not decode
};

// Sorts a stored preference by kind and, for text, records how far it gets: whole cipher blocks,
// decryption, a full record. Recover needs these steps apart to tell a changed key from a damaged
// record. For the other kinds the flags stay false.
StoredValue ReadStored(const engine::IPreferences& prefs, std::string_view key,
                       std::string_view cipherKey) {
    StoredValue value;
    if (!prefs.HasKey(key)) return value;
    // A value of another type (a number) reads as the default, whichever default is asked for.
    value.text = prefs.GetString(key, "a");
    // A stored text "a" returns "a" both times and so counts as text; only a value that echoes
    // both defaults is not text.
    if (value.text == "a" && prefs.GetString(key, "b") == "b") {
        value.kind = StoredValue::Kind::NotText;
        value.text.clear();
        return value;
    }
    if (value.text.empty()) {
        value.kind = StoredValue::Kind::Empty;
        return value;
    }
    value.kind = StoredValue::Kind::Text;
    value.decodes = UserDataCodec::Decode(value.text, cipherKey, value.record, value.error);
    // A record that decodes has been decrypted already, so the cipher runs again only for one that
    // failed.
    value.decrypts = value.decodes || AES256Cipher::AES_decrypt(value.text, cipherKey).has_value();
    const auto bytes = AES256Cipher::Base64Decode(value.text);
    value.blocks = bytes && !bytes->empty() && bytes->size() % 16 == 0;
    return value;
}

/// Cipher text that this key does not decrypt: most likely another key wrote it.
bool OtherKeys(const StoredValue& value) {
    return value.kind == StoredValue::Kind::Text && value.blocks && !value.decrypts;
}

/// What is wrong with a value that is not a loadable record, for the log.
std::string Describe(std::string_view key, const StoredValue& value) {
    switch (value.kind) {
        case StoredValue::Kind::Missing:
            return fmt::format("\"{}\" is missing", key);
        case StoredValue::Kind::Empty:
            return fmt::format("\"{}\" is empty", key);
        case StoredValue::Kind::NotText:
            return fmt::format("\"{}\" holds a value that is not text", key);
        case StoredValue::Kind::Text:
            break;
    }
    return fmt::format("stored \"{}\" cannot be read ({})", key, value.error);
}

// The part of a log line telling where unreadable text went. It is empty for values that needed no
// copy; an empty keptAs on unreadable text means that keeping it failed.
std::string KeptText(const StoredValue& value) {
    if (value.kind != StoredValue::Kind::Text || value.decodes) return {};
    return value.keptAs.empty() ? std::string("; it could not be kept as a copy")
                                : fmt::format("; kept as \"{}\"", value.keptAs);
}

/// The backup's part of the log line when it could not be restored.
std::string BackupText(const StoredValue& backup) {
    return Describe(GAME_DATA_BACKUP_KEY, backup) + KeptText(backup);
}

/// What a load takes when "GameData" itself cannot be used.
struct Recovery {
    UserDataStore::LoadSource source = UserDataStore::LoadSource::Defaults;
    UserData record;      ///< the record restored; a new one for Defaults and FirstLaunch
    std::string copy;     ///< the name of the kept copy restored (Kept)
    std::string outcome;  ///< what was done, for the log line
};

/// The newest of the kept copies after the first `skip` that decodes under the key.
bool NewestReadableCopy(const engine::IPreferences& prefs, const std::vector<std::string>& kept,
                        std::size_t skip, std::string_view cipherKey, Recovery& recovery) {
    // Names are taken as oldest first, so the walk starts at the end. `i` stays one above the
    // index, which keeps the unsigned counter from wrapping: with 5 names and a skip of 2, indexes
    // 4, 3 and 2 are tried.
    for (std::size_t i = kept.size(); i > skip; --i) {
        std::string ignored;
        if (UserDataCodec::Decode(prefs.GetString(kept[i - 1]), cipherKey, recovery.record,
                                  ignored)) {
            recovery.source = UserDataStore::LoadSource::Kept;
            recovery.copy = kept[i - 1];
            return true;
        }
    }
    // A failed Decode leaves the record unspecified, so half-read fields are thrown away before
    // the caller goes on with it.
    recovery.record = UserData{};
    return false;
}

// Chooses what replaces an unusable record, best first: a copy kept later than the backup's own
// copy, the backup, the newest kept copy that decodes, and last a new record. It writes nothing;
// saving and repair are left to LoadAndRepair. `backup` is not const because its record is moved
// out when chosen.
Recovery Recover(const engine::IPreferences& prefs, std::string_view cipherKey,
                 const StoredValue& record, StoredValue& backup) {
    using Source = UserDataStore::LoadSource;
    Recovery recovery;
    const std::vector<std::string> kept = UnreadableSaves::Names(prefs);
    if (backup.decodes) {
        // A backup that is itself among the kept copies was unreadable once (another key was in
        // use): the copies kept after its own are later states of its record.
        const auto own = std::find_if(kept.begin(), kept.end(), [&](const std::string& name) {
            return prefs.GetString(name) == backup.text;
        });
        // The skip covers the backup's own copy and all before it: if that copy is at index 1 of
        // 4, only indexes 3 and 2 are tried.
        if (own != kept.end() &&
            NewestReadableCopy(prefs, kept, own - kept.begin() + 1, cipherKey, recovery)) {
            recovery.outcome = fmt::format(
                "restored \"{}\" rather than the backup \"{}\": that copy decodes and was kept "
                "after the backup's own copy, so it holds the later state of the record",
                recovery.copy, GAME_DATA_BACKUP_KEY);
            return recovery;
        }
        recovery.source = Source::Backup;
        recovery.record = std::move(backup.record);
        recovery.outcome = fmt::format(
            "restored the record of the last successful load from \"{}\"", GAME_DATA_BACKUP_KEY);
        return recovery;
    }
    if (NewestReadableCopy(prefs, kept, 0, cipherKey, recovery)) {
        recovery.outcome = fmt::format("{}; restored \"{}\", the newest kept copy that decodes",
                                       BackupText(backup), recovery.copy);
        return recovery;
    }
    // The comparison relies on the order of Kind, where Missing and Empty come first. A single
    // kept copy is enough to show that the game has run before, so the list must be empty too.
    if (record.kind <= StoredValue::Kind::Empty && backup.kind <= StoredValue::Kind::Empty &&
        kept.empty()) {
        // The outcome stays empty because the caller logs nothing for a first launch.
        recovery.source = Source::FirstLaunch;
        return recovery;
    }
    // If either value decrypts, the setting fits at least one of them, and the hint about a
    // changed key would mislead. It is given only when something looks like whole cipher blocks
    // and neither value decrypts.
    const bool keyMismatch =
        (OtherKeys(record) || OtherKeys(backup)) && !record.decrypts && !backup.decrypts;
    recovery.outcome = fmt::format(
        "{}; {}; starting a new record{}{}", BackupText(backup),
        kept.empty() ? std::string("no copy is kept")
                     : fmt::format("no kept copy decodes ({} kept)", kept.size()),
        backup.kind == StoredValue::Kind::Text ? " (the backup is left as it is)" : "",
        keyMismatch ? "; probable key mismatch: nothing stored decrypts with the setting "
                      "saveCipherKey (was it changed?)"
                    : "");
    // Source and record still have their initial values here: Defaults and a new record.
    return recovery;
}

}  // namespace

UserDataStore::UserDataStore(std::string cipherKey, engine::IPreferences* preferences)
    : cipherKey_(std::move(cipherKey)), preferences_(preferences) {}

engine::IPreferences& UserDataStore::Prefs() const {
    // A null pointer from the constructor means the shared PlayerPrefs, fetched at each call and
    // not at construction.
    return preferences_ != nullptr ? *preferences_ : engine::PlayerPrefs::Instance();
}

bool UserDataStore::KeyUsable() const {
    return cipherKey_.size() == AES256Cipher::KEY_SIZE;
}

void UserDataStore::SetMaxKeyCount(int count) {
    // A cap of 0 would make AddKey drop every key, and one above KEY_LIMIT would let the game save
    // a key count that the reader then rejects as a record.
    if (count >= 1 && count <= UserData::KEY_LIMIT) {
        maxKeyCount_ = count;
        return;
    }
    Log::Warning(
        "save: Table/Table_Common row MaxKeyCount, field Value: {} is outside 1 to {} (missing or "
        "broken tables); keys are kept up to {}",
        count, UserData::KEY_LIMIT, UserData::KEY_LIMIT);
    maxKeyCount_ = UserData::KEY_LIMIT;
}

// ---- Load and save ------------------------------------------------------------------------------

UserDataStore::LoadSource UserDataStore::LoadAndRepair(const DataTables* tables) {
    // Each load starts from a new record and no restored copy, so nothing of an earlier load shows
    // through.
    userData_ = UserData{};
    restoredCopy_.clear();
    // Save refuses to write while this is false, so it has to be settled before the first Save.
    writable_ = KeyUsable();
    if (!writable_) {
        Log::Error(
            "save: the setting saveCipherKey is missing or not 32 characters; the stored record is "
            "left untouched and this run plays on a new record kept in memory only");
        // The in-memory record needs repair as well: a new one has stage 0 and empty lists.
        UserDataCodec::Repair(userData_, tables);
        return LoadSource::MemoryOnly;
    }

    auto& prefs = Prefs();
    // Both values are read before anything is written, so they show what the previous run left
    // behind.
    StoredValue record = ReadStored(prefs, GAME_DATA_KEY, cipherKey_);
    StoredValue backup = ReadStored(prefs, GAME_DATA_BACKUP_KEY, cipherKey_);
    // Whatever cannot be read is kept before anything may overwrite it; the backup's value first,
    // because the record is always the newer of the two and copies are told apart by their order.
    for (StoredValue* value : {&backup, &record}) {
        // Missing, empty and non-text values have no text to keep, and a record that decodes needs
        // no copy.
        if (value->kind != StoredValue::Kind::Text || value->decodes) continue;
        if (auto name = UnreadableSaves::Keep(prefs, value->text)) {
            value->keptAs = std::move(*name);
        } else {
            // One text that could not be kept blocks writing for the whole run, since the saves
            // below could overwrite its only copy.
            writable_ = false;
        }
    }

    LoadSource source = LoadSource::Stored;
    // A readable record wins even if the backup is damaged; the backup then only earns a warning.
    if (record.decodes) {
        userData_ = std::move(record.record);
        if (backup.kind == StoredValue::Kind::Text && !backup.decodes) {
            Log::Warning("save: {}{}; {}", Describe(GAME_DATA_BACKUP_KEY, backup), KeptText(backup),
                         writable_ ? "the record just loaded becomes the backup"
                                   : "nothing is written this run");
        }
    } else {
        Recovery recovery = Recover(prefs, cipherKey_, record, backup);
        source = recovery.source;
        userData_ = std::move(recovery.record);
        // Empty unless a kept copy was the source.
        restoredCopy_ = std::move(recovery.copy);
        if (source != LoadSource::FirstLaunch) {
            Log::Error("save: {}{}; {}{}", Describe(GAME_DATA_KEY, record), KeptText(record),
                       recovery.outcome, writable_ ? "" : "; nothing is written this run");
        }
    }

    // Repair comes before Save, so the record and the backup are both stored in their repaired
    // form.
    UserDataCodec::Repair(userData_, tables);
    // This replaces the real source: even a record that loaded well is reported as MemoryOnly if
    // some unreadable text could not be kept.
    if (!writable_) return LoadSource::MemoryOnly;
    // A record made from nothing never replaces the backup: that may be the only readable copy
    // under the right key.
    if (Save() && source != LoadSource::Defaults) {
        // The backup is touched only after the main record has been written, so it never gets
        // ahead of it.
        const auto encoded = UserDataCodec::Encode(userData_, cipherKey_);
        // The same record always encodes to the same text, so an unchanged backup is not written
        // again.
        if (encoded && *encoded != backup.text) prefs.SetString(GAME_DATA_BACKUP_KEY, *encoded);
    }
    return source;
}

bool UserDataStore::Save() {
    if (!KeyUsable() || !writable_) return false;  // reported once by LoadAndRepair
    const auto encoded = UserDataCodec::Encode(userData_, cipherKey_);
    // A failed encoding counts as a failed write, and the storage is then not touched.
    const bool stored = encoded && Prefs().SetString(GAME_DATA_KEY, *encoded);
    // Only the first of a row of failures is logged, and a success arms the message again: fail,
    // fail, success, fail gives two log lines.
    if (!stored && !writeFailureLogged_) {
        Log::Error(
            "save: \"{}\" could not be written to storage; progress lives in memory until a "
            "later save succeeds",
            GAME_DATA_KEY);
    }
    writeFailureLogged_ = !stored;
    return stored;
}

// ---- Properties ---------------------------------------------------------------------------------

void UserDataStore::SetCurrentStageNo(int no) {
    // Stored as given; the limits on the stage number are applied by Repair at the next load.
    userData_.currentStageNo = no;
    Save();
}

void UserDataStore::SetCurrentChacterType(int no) {
    userData_.currentCharacter = no;
    Save();
}

void UserDataStore::SetCurrentHorizontalBarType(int no) {
    userData_.currentHorizontal = no;
    Save();
}

void UserDataStore::SetCurrentTraillEffectType(int no) {
    userData_.currentTrailEffect = no;
    Save();
}

void UserDataStore::SetAgreement(bool /*value*/) {
    userData_.agreement = true;
    Save();
}

// ---- Coins, keys and the character gauge --------------------------------------------------------

void UserDataStore::AddCoin(int value) {
    // A negative value takes coins away and stops at 0, where UseCoin would refuse the whole
    // amount.
    userData_.currentCoin = AddClamped(userData_.currentCoin, value);
    Save();
}

bool UserDataStore::UseCoin(int value) {
    // A negative price would add coins, so it is refused like one the player cannot pay. With 50
    // coins held, 80 returns false and changes nothing, while 50 leaves 0.
    if (value < 0 || userData_.currentCoin < value) return false;
    userData_.currentCoin -= value;
    Save();
    // True means the coins were taken, not that the write succeeded; Save reports its own
    // failures.
    return true;
}

void UserDataStore::AddKey(int count) {
    // The sum is clamped before the cap is applied: 2 held plus 5 under a cap of 3 gives 3, and a
    // negative count stops at 0.
    userData_.currentKey = std::min(AddClamped(userData_.currentKey, count), maxKeyCount_);
    Save();
}

void UserDataStore::UseKey() {
    // Going below 0 would store a key count that the JSON reader refuses at the next load, losing
    // the whole record and not just the key.
    if (userData_.currentKey <= 0) {
        Log::Warning("save: UseKey with no key held; the key count stays 0");
        return;
    }
    userData_.currentKey -= 1;
    Save();
}

void UserDataStore::AddCharacterRewardRatio(int ratio) {
    // There is no cap at 100 here: 90 plus 20 is kept as 110.
    userData_.currentCharacterRewardRatio =
        AddClamped(userData_.currentCharacterRewardRatio, ratio);
    Save();
}

void UserDataStore::UseCharacterRewardRatio() {
    // The whole gauge is emptied and any surplus goes with it: 110 becomes 0, not 10.
    userData_.currentCharacterRewardRatio = 0;
    Save();
}

// ---- Collections --------------------------------------------------------------------------------

void UserDataStore::AddCharacter(int no) {
    auto& unlocked = userData_.adUnlockCharacterList;
    // Every entry of the number leaves the list of characters waiting to be claimed, so an owned
    // character is not offered again. Both changes go out in the same Save, and no stored state
    // shows only one of them.
    unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), no), unlocked.end());
    userData_.currentCharacterList.push_back(no);
    Save();
}

bool UserDataStore::IsContainsCharacter(int no) const {
    return Contains(userData_.currentCharacterList, no);
}

void UserDataStore::AddADCharacter(int no) {
    userData_.adUnlockCharacterList.push_back(no);
    Save();
}

bool UserDataStore::IsContainsADCharacter(int no) const {
    return Contains(userData_.adUnlockCharacterList, no);
}

void UserDataStore::AddHorizontalBar(int no) {
    userData_.currentHorizontalBarList.push_back(no);
    Save();
}

bool UserDataStore::IsContainsHorizontalBar(int no) const {
    return Contains(userData_.currentHorizontalBarList, no);
}

void UserDataStore::AddTrailEffect(int no) {
    userData_.currentTrailEffectList.push_back(no);
    Save();
}

bool UserDataStore::IsContainsTrailEffect(int no) const {
    return Contains(userData_.currentTrailEffectList, no);
}

// ---- Bathroom -----------------------------------------------------------------------------------

bool UserDataStore::ReachKind(BathRoomItemType bathRoomItemType, const char* operation) {
    const int kind = static_cast<int>(bathRoomItemType);
    if (kind < 0 || kind >= BATHROOM_ITEM_TYPE_COUNT) {
        Log::Error("save: {} with unknown bathroom kind {}; ignored", operation, kind);
        return false;
    }
    // Kind 2 needs 3 entries. A list that is already longer is not cut.
    const auto size = static_cast<std::size_t>(kind) + 1;
    if (userData_.bathRoomSettingList.size() < size) userData_.bathRoomSettingList.resize(size, 0);
    if (userData_.bathRoomItemList.size() < size) userData_.bathRoomItemList.resize(size);
    return true;
}

void UserDataStore::SetCurrentBathRoomItem(BathRoomItemType bathRoomItemType, int no) {
    // An unknown kind ends here, with nothing changed and nothing saved.
    if (!ReachKind(bathRoomItemType, "SetCurrentBathRoomItem")) return;
    userData_.bathRoomSettingList[static_cast<std::size_t>(bathRoomItemType)] = no;
    Save();
}

int UserDataStore::GetCurrentBathRoomItem(BathRoomItemType bathRoomItemType) const {
    const auto& chosen = userData_.bathRoomSettingList;
    const int kind = static_cast<int>(bathRoomItemType);
    // The sign is tested before the cast, which would turn -1 into a huge index. A kind the list
    // does not reach reads as 0, none chosen; being const, this does not grow the list as
    // ReachKind does.
    if (kind < 0 || static_cast<std::size_t>(kind) >= chosen.size()) return 0;
    return chosen[static_cast<std::size_t>(kind)];
}

void UserDataStore::AddBathRoomItem(BathRoomItemType bathRoomItemType, int no) {
    if (!ReachKind(bathRoomItemType, "AddBathRoomItem")) return;
    userData_.bathRoomItemList[static_cast<std::size_t>(bathRoomItemType)].datas.push_back(no);
    Save();
}

bool UserDataStore::IsContainsBathRoomItem(BathRoomItemType bathRoomItemType, int no) const {
    const auto& owned = userData_.bathRoomItemList;
    const int kind = static_cast<int>(bathRoomItemType);
    // A kind without an entry owns nothing, so the answer is false and not an error.
    if (kind < 0 || static_cast<std::size_t>(kind) >= owned.size()) return false;
    return Contains(owned[static_cast<std::size_t>(kind)].datas, no);
}
