#pragma once

// The scene's keeper of the player's record: UserDataStore as a manager component. Reach it with
// UserDataManager::instance(); the start-up chain calls Load once, and from then on every change
// made through it is committed to the preferences before the call returns.
//
//   auto* user = UserDataManager::instance();
//   if (user->UseCoin(price)) user->AddHorizontalBar(no);

#include <functional>

#include "engine/core/Component.h"
#include "game/base/SceneSingleton.h"
#include "game/data/save/UserDataStore.h"

class UserDataManager final : public SceneSingleton<UserDataManager>, public UserDataStore {
    RAGSWING_COMPONENT(UserDataManager, SceneSingleton<UserDataManager>)

public:
    /// Holds a new record until Load.
    UserDataManager();

    /// Takes the key cap from the loaded tables (and gives their draws the player's collection),
    /// reads the stored record with the saveCipherKey setting, repairs it (keeping its choices
    /// within the loaded tables), saves it, then calls
    /// `action` once. An unreadable or missing record never stops start-up (see UserDataStore).
    void Load(std::function<void()> action) override;
};
