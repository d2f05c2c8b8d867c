#include "game/data/save/UserDataStore.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/base/Log.h"
#include "game/data/save/AES256Cipher.h"
#include "game/data/save/UserDataCodec.h"

namespace Log = engine::Log;

namespace {

/// a + b kept within [0, largest int]: counters never wrap or go negative.
int AddClamped(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

bool Contains(const std::vector<int>& list, int no) {
    return std::find(list.begin(), list.end(), no) != list.end();
}

}  // namespace

UserDataStore::UserDataStore(std::string cipherKey, engine::IPreferences* preferences)
    : cipherKey_(std::move(cipherKey)), preferences_(preferences) {}

engine::IPreferences& UserDataStore::Prefs() const {
    return preferences_ != nullptr ? *preferences_ : engine::PlayerPrefs::Instance();
}

bool UserDataStore::KeyUsable() const {
    return cipherKey_.size() == AES256Cipher::KEY_SIZE;
}

void UserDataStore::SetMaxKeyCount(int count) {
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

UserDataStore::LoadSource UserDataStore::LoadAndRepair() {
    userData_ = UserData{};
    if (!KeyUsable()) {
        Log::Error(
            "save: the setting saveCipherKey is missing or not 32 characters; the stored record is "
            "left untouched and this run plays on a new record kept in memory only");
        UserDataCodec::Repair(userData_);
        return LoadSource::MemoryOnly;
    }

    auto& prefs = Prefs();
    LoadSource source = LoadSource::FirstLaunch;
    const std::string stored = prefs.GetString(GAME_DATA_KEY);
    if (!stored.empty()) {
        std::string error;
        UserData record;
        if (UserDataCodec::Decode(stored, cipherKey_, record, error)) {
            userData_ = std::move(record);
            source = LoadSource::Stored;
        } else {
            // Keep the unreadable value before anything overwrites "GameData".
            const bool kept = prefs.SetString(GAME_DATA_UNREADABLE_KEY, stored);
            const std::string keptText =
                kept ? fmt::format("kept as \"{}\"", GAME_DATA_UNREADABLE_KEY)
                     : fmt::format("could not be kept as \"{}\"", GAME_DATA_UNREADABLE_KEY);
            const std::string backup = prefs.GetString(GAME_DATA_BACKUP_KEY);
            std::string backupError = "there is none";
            if (!backup.empty() && UserDataCodec::Decode(backup, cipherKey_, record, backupError)) {
                userData_ = std::move(record);
                source = LoadSource::Backup;
                Log::Error(
                    "save: stored \"{}\" cannot be read ({}); {}; restored the record of the last "
                    "successful load from \"{}\"",
                    GAME_DATA_KEY, error, keptText, GAME_DATA_BACKUP_KEY);
            } else {
                source = LoadSource::Defaults;
                Log::Error(
                    "save: stored \"{}\" cannot be read ({}); {}; the backup \"{}\" cannot be "
                    "used either ({}); starting a new record",
                    GAME_DATA_KEY, error, keptText, GAME_DATA_BACKUP_KEY, backupError);
            }
        }
    }

    UserDataCodec::Repair(userData_);
    if (Save()) {
        // The record just written decodes by construction: it is the backup for the next load.
        if (auto encoded = UserDataCodec::Encode(userData_, cipherKey_)) {
            prefs.SetString(GAME_DATA_BACKUP_KEY, *encoded);
        }
    }
    return source;
}

bool UserDataStore::Save() {
    if (!KeyUsable()) return false;  // reported once by LoadAndRepair
    const auto encoded = UserDataCodec::Encode(userData_, cipherKey_);
    const bool stored = encoded && Prefs().SetString(GAME_DATA_KEY, *encoded);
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
    userData_.currentCoin = AddClamped(userData_.currentCoin, value);
    Save();
}

bool UserDataStore::UseCoin(int value) {
    if (value < 0 || userData_.currentCoin < value) return false;
    userData_.currentCoin -= value;
    Save();
    return true;
}

void UserDataStore::AddKey(int count) {
    userData_.currentKey = std::min(AddClamped(userData_.currentKey, count), maxKeyCount_);
    Save();
}

void UserDataStore::UseKey() {
    if (userData_.currentKey <= 0) {
        Log::Warning("save: UseKey with no key held; the key count stays 0");
        return;
    }
    userData_.currentKey -= 1;
    Save();
}

void UserDataStore::AddCharacterRewardRatio(int ratio) {
    userData_.currentCharacterRewardRatio =
        AddClamped(userData_.currentCharacterRewardRatio, ratio);
    Save();
}

void UserDataStore::UseCharacterRewardRatio() {
    userData_.currentCharacterRewardRatio = 0;
    Save();
}

// ---- Collections --------------------------------------------------------------------------------

void UserDataStore::AddCharacter(int no) {
    auto& unlocked = userData_.adUnlockCharacterList;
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
    const auto size = static_cast<std::size_t>(kind) + 1;
    if (userData_.bathRoomSettingList.size() < size) userData_.bathRoomSettingList.resize(size, 0);
    if (userData_.bathRoomItemList.size() < size) userData_.bathRoomItemList.resize(size);
    return true;
}

void UserDataStore::SetCurrentBathRoomItem(BathRoomItemType bathRoomItemType, int no) {
    if (!ReachKind(bathRoomItemType, "SetCurrentBathRoomItem")) return;
    userData_.bathRoomSettingList[static_cast<std::size_t>(bathRoomItemType)] = no;
    Save();
}

int UserDataStore::GetCurrentBathRoomItem(BathRoomItemType bathRoomItemType) const {
    const auto& chosen = userData_.bathRoomSettingList;
    const int kind = static_cast<int>(bathRoomItemType);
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
    if (kind < 0 || static_cast<std::size_t>(kind) >= owned.size()) return false;
    return Contains(owned[static_cast<std::size_t>(kind)].datas, no);
}
