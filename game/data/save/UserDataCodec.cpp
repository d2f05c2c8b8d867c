#include "game/data/save/UserDataCodec.h"

#include "game/base/BathRoomItemType.h"
#include "game/data/save/AES256Cipher.h"

namespace {

constexpr auto kBathRoomKinds = static_cast<std::size_t>(BATHROOM_ITEM_TYPE_COUNT);
/// Kinds that a bathroom always has furnished.
constexpr BathRoomItemType kFurnishedKinds[] = {BathRoomItemType::Wall, BathRoomItemType::Floor,
                                                BathRoomItemType::Toilet};

void OwnAtLeastZero(std::vector<int>& owned) {
    if (owned.empty()) owned.push_back(0);
}

}  // namespace

std::optional<std::string> UserDataCodec::Encode(const UserData& data, std::string_view key) {
    return AES256Cipher::AES_encrypt(UserDataToJson(data), key);
}

bool UserDataCodec::Decode(std::string_view stored, std::string_view key, UserData& data,
                           std::string& error) {
    if (key.size() != AES256Cipher::KEY_SIZE) {
        error = "the cipher key is not 32 bytes";
        return false;
    }
    const auto bytes = AES256Cipher::Base64Decode(stored);
    if (!bytes) {
        error = "not Base64 text";
        return false;
    }
    if (bytes->empty() || bytes->size() % 16 != 0) {
        error = "not a whole number of cipher blocks";
        return false;
    }
    const auto text = AES256Cipher::AES_decrypt(stored, key);
    if (!text) {
        error = "the padding does not verify: another key or damaged bytes";
        return false;
    }
    return UserDataFromJson(*text, data, error);
}

void UserDataCodec::Repair(UserData& data) {
    if (data.currentStageNo <= 0) data.currentStageNo = 1;
    OwnAtLeastZero(data.currentCharacterList);
    OwnAtLeastZero(data.currentHorizontalBarList);
    OwnAtLeastZero(data.currentTrailEffectList);
    if (data.bathRoomSettingList.size() < kBathRoomKinds) {
        data.bathRoomSettingList.resize(kBathRoomKinds, 0);
    }
    if (data.bathRoomItemList.size() < kBathRoomKinds) {
        data.bathRoomItemList.resize(kBathRoomKinds);
    }
    for (const BathRoomItemType type : kFurnishedKinds) {
        const auto kind = static_cast<std::size_t>(type);
        if (data.bathRoomSettingList[kind] == 0) data.bathRoomSettingList[kind] = 1;
        auto& owned = data.bathRoomItemList[kind].datas;
        if (owned.empty()) owned.push_back(1);
    }
}
