#include "game/data/save/UserDataManager.h"

#include "engine/base/Settings.h"
#include "engine/core/FieldCodec.h"
#include "game/data/tables/DataManager.h"

RAGSWING_REGISTER_COMPONENT(UserDataManager)

namespace {

/// The player's collection as the table draws ask for it, read from the registered manager at
/// each question (null-safe while the application quits).
PlayerCollection SavedCollection() {
    auto owns = [](bool (UserDataStore::*test)(int) const) {
        return [test](int no) {
            const UserDataManager* user = UserDataManager::instance();
            return user != nullptr && (user->*test)(no);
        };
    };
    PlayerCollection player;
    player.IsContainsCharacter = owns(&UserDataStore::IsContainsCharacter);
    player.IsContainsADCharacter = owns(&UserDataStore::IsContainsADCharacter);
    player.IsContainsHorizontalBar = owns(&UserDataStore::IsContainsHorizontalBar);
    player.IsContainsTrailEffect = owns(&UserDataStore::IsContainsTrailEffect);
    return player;
}

}  // namespace

UserDataManager::UserDataManager() : UserDataStore(std::string()) {}

void UserDataManager::Load(std::function<void()> action) {
    SetCipherKey(engine::Settings::Get().GetString("saveCipherKey"));
    // The tables load first in the start-up chain: their key count caps the keys, and their draws
    // learn from here what the player owns.
    const DataTables* tables = nullptr;
    if (DataManager* data = DataManager::instance()) {
        SetMaxKeyCount(data->MaxKeyCount());
        data->SetPlayerCollection(SavedCollection());
        tables = &data->tables();
    }
    LoadAndRepair(tables);
    if (action) action();
}
