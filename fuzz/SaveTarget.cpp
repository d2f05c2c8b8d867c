// The player's stored record through the game's load and repair. The first byte picks what the
// rest is: even, the record's JSON text, which the target stores ciphered as the game would (so
// the fuzzer reaches the record reader past the cipher); odd, the stored string itself.

#include <string>

#include "engine/storage/Preferences.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TargetList.h"
#include "game/data/save/AES256Cipher.h"
#include "game/data/save/UserDataCodec.h"
#include "game/data/save/UserDataStore.h"

namespace fuzz {
namespace {

constexpr std::string_view kCipherKey = "0123456789abcdef0123456789ABCDEF";
constexpr auto kKinds = static_cast<std::size_t>(BATHROOM_ITEM_TYPE_COUNT);

}  // namespace

void RunSave(std::string_view input) {
    if (input.empty()) return;
    const bool recordText = static_cast<unsigned char>(input[0]) % 2 == 0;
    input.remove_prefix(1);
    std::string stored(input);
    if (recordText) {
        const std::optional<std::string> ciphered = AES256Cipher::AES_encrypt(input, kCipherKey);
        FUZZ_CHECK(ciphered.has_value());
        stored = *ciphered;
    }
    engine::MemoryPreferences preferences;
    preferences.SetString(GAME_DATA_KEY, stored);
    UserDataStore store(std::string(kCipherKey), &preferences);
    store.LoadAndRepair();

    // What the repair promises of every record, read or new.
    const UserData& data = store.userData();
    FUZZ_CHECK(data.currentStageNo >= 1);
    FUZZ_CHECK(!data.currentCharacterList.empty());
    FUZZ_CHECK(!data.currentHorizontalBarList.empty());
    FUZZ_CHECK(!data.currentTrailEffectList.empty());
    FUZZ_CHECK(data.bathRoomSettingList.size() >= kKinds);
    FUZZ_CHECK(data.bathRoomItemList.size() >= kKinds);
    for (const BathRoomItemType furnished :
         {BathRoomItemType::Wall, BathRoomItemType::Floor, BathRoomItemType::Toilet}) {
        const auto kind = static_cast<std::size_t>(furnished);
        FUZZ_CHECK(data.bathRoomSettingList[kind] != 0);
        FUZZ_CHECK(!data.bathRoomItemList[kind].datas.empty());
    }
    // The stored value equals the record after the load saved it.
    UserData reread;
    std::string error;
    FUZZ_CHECK(
        UserDataCodec::Decode(preferences.GetString(GAME_DATA_KEY), kCipherKey, reread, error));
    FUZZ_CHECK(reread == data);
}

}  // namespace fuzz
