#pragma once

// The stored form of the player's record and its repair.
//
// Stored form (preference "GameData"): the record's compact JSON (UserDataToJson), its UTF-8 bytes
// encrypted with AES256Cipher under the saveCipherKey setting, as Base64. The same record always
// gives the same string.

#include <optional>
#include <string>
#include <string_view>

#include "game/data/save/UserData.h"

class DataTables;

/// Preference holding the player's record; empty until the first save.
inline constexpr std::string_view GAME_DATA_KEY = "GameData";
/// Stored values that could not be read are kept, untouched, under this name followed by "." and
/// the time they were found (UnreadableSaves.h); earlier versions kept one under this name itself.
inline constexpr std::string_view GAME_DATA_UNREADABLE_KEY = "GameData.unreadable";
/// Preference keeping the stored form of the record as it was after the last successful load;
/// restored when "GameData" cannot be read.
inline constexpr std::string_view GAME_DATA_BACKUP_KEY = "GameData.backup";

class UserDataCodec {
public:
    UserDataCodec() = delete;

    /// The stored string of `data`; nullopt when `key` is not a 32-byte key.
    static std::optional<std::string> Encode(const UserData& data, std::string_view key);

    /// Reads a stored string into `data`. On failure returns false with `error` saying what was
    /// wrong (never quoting the key or the stored value): not Base64, not whole cipher blocks,
    /// padding that does not verify (a wrong key or damaged bytes), not a record, a field of the
    /// wrong type, a value the game never writes.
    static bool Decode(std::string_view stored, std::string_view key, UserData& data,
                       std::string& error);

    /// Makes a loaded (or new) record playable: stage 1 at least; characters, bar skins and trails
    /// always own number 0; one chosen item and one owned-item entry for each bathroom kind; walls,
    /// floors and toilets start with item 1 chosen and owned. Entries already there are kept.
    ///
    /// Values no play can reach are brought back in range, each logged as a warning naming the
    /// field: a stage above UserData::STAGE_LIMIT becomes the limit; with `tables`, a chosen
    /// character, bar skin, trail or bathroom item that its table does not hold becomes 0 (for
    /// walls, floors and toilets 1), the choice every player owns. A table (or bathroom kind)
    /// without rows, as when it did not load, checks nothing, and neither does a null `tables`
    /// (tools without the game's data).
    static void Repair(UserData& data, const DataTables* tables = nullptr);
};
