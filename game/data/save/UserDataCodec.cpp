/*
 * Turns the player's record into its encrypted stored text and back, and mends a record once it is
 * read. Encoding chains the JSON writer and the cipher. Decoding checks key, Base64, block count
 * and padding in that order, so each failure gets its own message, and leaves the field checks to
 * the JSON reader. It does not repair: a caller that decodes a record runs Repair on it
 * afterwards, which works in place and changes only what is out of range, empty or too short.
 */
#include "game/data/save/UserDataCodec.h"

#include <algorithm>
#include <iterator>

#include "engine/base/Log.h"
#include "game/base/BathRoomItemType.h"
#include "game/data/save/AES256Cipher.h"
#include "game/data/tables/DataManagerTables.h"

namespace {

constexpr auto kBathRoomKinds = static_cast<std::size_t>(BATHROOM_ITEM_TYPE_COUNT);
/// Kinds that a bathroom always has furnished.
constexpr BathRoomItemType kFurnishedKinds[] = {BathRoomItemType::Wall, BathRoomItemType::Floor,
                                                BathRoomItemType::Toilet};

bool IsFurnished(std::size_t kind) {
    return std::any_of(
        std::begin(kFurnishedKinds), std::end(kFurnishedKinds),
        [kind](BathRoomItemType type) { return static_cast<std::size_t>(type) == kind; });
}

void OwnAtLeastZero(std::vector<int>& owned) {
    if (owned.empty()) owned.push_back(0);
}

void LogRepair(std::string_view field, int was, std::string_view why, int now) {
    engine::Log::Warning("save: \"{}\" field {}: {} {}; repaired to {}", GAME_DATA_KEY, field, was,
                         why, now);
}

/// Sets a chosen number that `rows` does not hold to 0; a table without rows checks nothing.
template <class T>
void KeepInTable(int& chosen, const OrderedDictionary<T>& rows, std::string_view field,
                 std::string_view table) {
    // An empty table must pass here, or a failed table load would wipe the player's choice. Number
    // 0 needs no look-up, being the value a bad choice is set to anyway.
    if (rows.Empty() || chosen == 0 || rows.ContainsKey(chosen)) return;
    LogRepair(field, chosen, fmt::format("is not a number of {}", table), 0);
    chosen = 0;
}

void KeepChoicesInTables(UserData& data, const DataTables& tables) {
    KeepInTable(data.currentCharacter, tables.characterDictionary, "currentCharacter",
                table_files::Character);
    KeepInTable(data.currentHorizontal, tables.horizontalbarDictionary, "currentHorizontal",
                table_files::HorizontalBar);
    KeepInTable(data.currentTrailEffect, tables.trailEffectDictionary, "currentTrailEffect",
                table_files::TrailEffect);
    // Runs before Repair has resized the list, so the list may be shorter than the number of
    // kinds; entries beyond the known kinds are left alone.
    for (std::size_t kind = 0; kind < data.bathRoomSettingList.size() && kind < kBathRoomKinds;
         ++kind) {
        int& chosen = data.bathRoomSettingList[kind];
        const auto* items = tables.bathRoomItemDictionary.Find(static_cast<int>(kind));
        if (chosen == 0 || items == nullptr || items->Empty() || items->ContainsKey(chosen)) {
            continue;
        }
        // An unknown item 99 becomes 1 for Wall, which may not go unfurnished, and 0 (none chosen)
        // for a kind outside kFurnishedKinds.
        const int fallback = IsFurnished(kind) ? 1 : 0;
        LogRepair(fmt::format("bathRoomSettingList[{}]", kind), chosen,
                  fmt::format("is not an item of kind {} in {}", kind, table_files::BathRoom),
                  fallback);
        chosen = fallback;
    }
}

}  // namespace

std::optional<std::string> UserDataCodec::Encode(const UserData& data, std::string_view key) {
    return AES256Cipher::AES_encrypt(UserDataToJson(data), key);
}

bool UserDataCodec::Decode(std::string_view stored, std::string_view key, UserData& data,
                           std::string& error) {
    // Tested first so that a key of the wrong length is not blamed on the stored text by the
    // messages below.
    if (key.size() != AES256Cipher::KEY_SIZE) {
        error = "the cipher key is not 32 bytes";
        return false;
    }
    // These bytes serve only the checks; AES_decrypt takes the Base64 text itself.
    const auto bytes = AES256Cipher::Base64Decode(stored);
    if (!bytes) {
        error = "not Base64 text";
        return false;
    }
    // Cipher blocks are 16 bytes: 48 bytes pass, 40 do not.
    if (bytes->empty() || bytes->size() % 16 != 0) {
        error = "not a whole number of cipher blocks";
        return false;
    }
    const auto text = AES256Cipher::AES_decrypt(stored, key);
    if (!text) {
        error = "the padding does not verify: another key or damaged bytes";
        return false;
    }
    // Padding can verify by chance under a wrong key, so the JSON reader still has to reject text
    // that is not a record.
    return UserDataFromJson(*text, data, error);
}

void UserDataCodec::Repair(UserData& data, const DataTables* tables) {
    // A new record holds 0 here, so this is ordinary and goes unlogged.
    if (data.currentStageNo <= 0) data.currentStageNo = 1;
    if (data.currentStageNo > UserData::STAGE_LIMIT) {
        LogRepair("currentStageNo", data.currentStageNo,
                  fmt::format("is above the highest stage number a record holds, {}",
                              UserData::STAGE_LIMIT),
                  UserData::STAGE_LIMIT);
        data.currentStageNo = UserData::STAGE_LIMIT;
    }
    if (tables != nullptr) KeepChoicesInTables(data, *tables);
    OwnAtLeastZero(data.currentCharacterList);
    OwnAtLeastZero(data.currentHorizontalBarList);
    OwnAtLeastZero(data.currentTrailEffectList);
    // Lists only grow: a longer one keeps its extra entries.
    if (data.bathRoomSettingList.size() < kBathRoomKinds) {
        data.bathRoomSettingList.resize(kBathRoomKinds, 0);
    }
    if (data.bathRoomItemList.size() < kBathRoomKinds) {
        data.bathRoomItemList.resize(kBathRoomKinds);
    }
    // Must follow the two resizes, which make indexing by kind valid.
    for (const BathRoomItemType type : kFurnishedKinds) {
        const auto kind = static_cast<std::size_t>(type);
        if (data.bathRoomSettingList[kind] == 0) data.bathRoomSettingList[kind] = 1;
        auto& owned = data.bathRoomItemList[kind].datas;
        if (owned.empty()) owned.push_back(1);
    }
}
