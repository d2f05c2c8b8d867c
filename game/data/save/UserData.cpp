/*
 * Writes the player's record as JSON text and reads it back. Reading goes in stages: the text must
 * parse to an object, then each field is read over a default record, then the coin, key and gauge
 * values are checked for range. The first failure ends the read with false and a message in
 * `error`. Both directions spell out the field names, so a new field must be added to the writer
 * and the reader alike.
 */
#include "game/data/save/UserData.h"

#include "engine/base/Json.h"
#include "game/data/save/UserDataJson.h"

using nlohmann::json;
using nlohmann::ordered_json;

// ordered_json keeps the keys in the order they are set here, so equal records give identical
// text; moving a line changes the stored form.
std::string UserDataToJson(const UserData& data) {
    ordered_json out = ordered_json::object();
    out["agreement"] = data.agreement;
    out["currentStageNo"] = data.currentStageNo;
    out["currentCharacter"] = data.currentCharacter;
    out["currentHorizontal"] = data.currentHorizontal;
    out["currentTrailEffect"] = data.currentTrailEffect;
    out["currentCoin"] = data.currentCoin;
    out["currentKey"] = data.currentKey;
    out["currentCharacterRewardRatio"] = data.currentCharacterRewardRatio;
    out["adUnlockCharacterList"] = data.adUnlockCharacterList;
    out["currentCharacterList"] = data.currentCharacterList;
    out["currentHorizontalBarList"] = data.currentHorizontalBarList;
    out["currentTrailEffectList"] = data.currentTrailEffectList;
    out["bathRoomSettingList"] = data.bathRoomSettingList;
    ordered_json items = ordered_json::array();
    // One object per kind of furniture, and the position in the array is all that tells the kinds
    // apart.
    for (const auto& item : data.bathRoomItemList) items.push_back(ItemDatasToJson(item));
    out["bathRoomItemList"] = std::move(items);
    return out.dump();
}

namespace {

using namespace userdata_json;

/// Reads `field` of `object` with `read` when present and not null; absent keys keep defaults.
template <typename T, typename Read>
bool Field(const json& object, const char* field, T& out, std::string& error, Read read) {
    auto it = object.find(field);
    // A record without the field still loads: with no "currentKey", data.currentKey keeps the
    // value UserData{} gave it. A value of the wrong type is different and fails the whole read.
    if (it == object.end() || it->is_null()) return true;
    return read(*it, field, out, error);
}

bool ReadItemList(const json& value, const std::string& field, std::vector<ItemDatas>& out,
                  std::string& error) {
    out.clear();
    if (!value.is_array()) {
        error = field + ": expected an array of objects";
        return false;
    }
    // Sized up front so that entry i lands in slot i. A null entry becomes an empty ItemDatas and
    // keeps its place: [null, {"datas":[4]}] gives an empty list, then one holding 4.
    out.resize(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // One unreadable entry rejects the whole list, and the index in the path names it, such as
        // "bathRoomItemList[1]".
        if (!ItemDatasFromJson(value[i], field + "[" + std::to_string(i) + "]", out[i], error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool UserDataFromJson(std::string_view text, UserData& data, std::string& error) {
    // The JSON reader stops at a NUL byte as at the end of the text, so whatever follows one would
    // pass unseen: the game never writes a NUL, and a record with bytes after it is damaged.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        error = "not JSON text: bytes after the record (a NUL byte at offset " +
                std::to_string(nul) + ")";
        return false;
    }
    engine::JsonError jsonError;
    const std::optional<json> parsed = engine::ParseJson(text, jsonError);
    if (!parsed) {
        error = "not JSON text: " + jsonError.Describe();
        return false;
    }
    const json& root = *parsed;
    if (!root.is_object()) {
        error = "not a record: the JSON text is not an object";
        return false;
    }
    // Up to here a failure leaves the caller's `data` untouched. From here on it is overwritten,
    // so after a false return it may hold a half-read or out-of-range record and must not be used.
    data = UserData{};
    // The && chain stops at the first field that fails, so `error` describes that field and the
    // later ones keep their defaults.
    const bool read =
        Field(root, "agreement", data.agreement, error, ReadBool) &&
        Field(root, "currentStageNo", data.currentStageNo, error, ReadInt) &&
        Field(root, "currentCharacter", data.currentCharacter, error, ReadInt) &&
        Field(root, "currentHorizontal", data.currentHorizontal, error, ReadInt) &&
        Field(root, "currentTrailEffect", data.currentTrailEffect, error, ReadInt) &&
        Field(root, "currentCoin", data.currentCoin, error, ReadInt) &&
        Field(root, "currentKey", data.currentKey, error, ReadInt) &&
        Field(root, "currentCharacterRewardRatio", data.currentCharacterRewardRatio, error,
              ReadInt) &&
        Field(root, "adUnlockCharacterList", data.adUnlockCharacterList, error, ReadIntList) &&
        Field(root, "currentCharacterList", data.currentCharacterList, error, ReadIntList) &&
        Field(root, "currentHorizontalBarList", data.currentHorizontalBarList, error,
              ReadIntList) &&
        Field(root, "currentTrailEffectList", data.currentTrailEffectList, error, ReadIntList) &&
        Field(root, "bathRoomSettingList", data.bathRoomSettingList, error, ReadIntList) &&
        Field(root, "bathRoomItemList", data.bathRoomItemList, error, ReadItemList);
    if (!read) return false;

    // Values no play can produce: coins are never spent below 0, keys stay within 0..3 and the
    // gauge only grows from 0. Such a record was damaged or edited and is not taken as progress.
    if (data.currentCoin < 0) {
        error = "currentCoin: negative (" + std::to_string(data.currentCoin) + ")";
        return false;
    }
    // Both ends are allowed: 0 and KEY_LIMIT pass, while -1 and KEY_LIMIT + 1 are refused.
    if (data.currentKey < 0 || data.currentKey > UserData::KEY_LIMIT) {
        error = "currentKey: outside 0 to " + std::to_string(UserData::KEY_LIMIT) + " (" +
                std::to_string(data.currentKey) + ")";
        return false;
    }
    // Only the lower end is checked, so a gauge of any size from 0 up is accepted.
    if (data.currentCharacterRewardRatio < 0) {
        error = "currentCharacterRewardRatio: negative (" +
                std::to_string(data.currentCharacterRewardRatio) + ")";
        return false;
    }
    return true;
}
