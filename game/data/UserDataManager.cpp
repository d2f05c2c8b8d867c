/*
 * Load sets the cipher key from the settings before LoadAndRepair runs, then calls `action` unless
 * it is empty.
 */
#include "game/data/UserDataManager.h"

#include "engine/base/Settings.h"
#include "engine/core/FieldCodec.h"

RAGSWING_REGISTER_COMPONENT(UserDataManager)

UserDataManager::UserDataManager() : UserDataStore(std::string()) {}

void UserDataManager::Load(std::function<void()> action) {
    SetCipherKey(engine::Settings::Get().GetString("saveCipherKey"));
    LoadAndRepair();
    if (action) action();
}
