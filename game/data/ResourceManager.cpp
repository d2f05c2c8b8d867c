/*
 * Loads character and bar templates and UI sprites by joining a fixed folder path with a name. For
 * the character and the bar, the player's current type selects a table row, whose prefabName
 * completes the path, and InstantiateFrom makes a new object from the loaded template. The image
 * getters take the name from the caller and return the loaded sprite itself, with no copy made.
 */
#include "game/data/ResourceManager.h"

#include "engine/base/Log.h"
#include "engine/core/Resources.h"
#include "game/data/save/UserDataManager.h"
#include "game/data/tables/DataManager.h"

RAGSWING_REGISTER_COMPONENT(ResourceManager)

engine::GameObject* ResourceManager::InstantiateFrom(const std::string& path,
                                                     engine::Transform* parent) {
    // The template is checked before instantiating, so a wrong prefabName in a table ends in a log
    // line and null, which callers must handle.
    engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>(path);
    if (!prefab) {
        engine::Log::Error("ResourceManager: no object template at \"{}\"", path);
        return nullptr;
    }
    return engine::Instantiate(prefab, parent);
}

engine::GameObject* ResourceManager::GetCharacter(engine::Transform* parent) {
    // Both managers must exist by this call, and the current type must already be the one to show.
    const CharacterData& row = DataManager::instance()->GetCharacterData(
        UserDataManager::instance()->CurrentChacterType());
    // The folder constants end in a slash, so the row's name is appended directly.
    return InstantiateFrom(std::string(CHARACTER_PATH) + row.prefabName, parent);
}

engine::GameObject* ResourceManager::GetHorizontalBar(engine::Transform* parent) {
    const HorizontalBarData& row = DataManager::instance()->GetHorizontalBarData(
        UserDataManager::instance()->CurrentHorizontalBarType());
    return InstantiateFrom(std::string(HORIZONTAL_BAR_PATH) + row.prefabName, parent);
}

engine::ui::Sprite* ResourceManager::GetCharacterImage(const std::string& imageName) {
    return engine::Resources::Load<engine::ui::Sprite>(std::string(CHARACTER_IMAGE_PATH) +
                                                       imageName);
}

engine::ui::Sprite* ResourceManager::GetHorizontalBarImage(const std::string& imageName) {
    return engine::Resources::Load<engine::ui::Sprite>(std::string(HORIZONTAL_BAR_IMAGE_PATH) +
                                                       imageName);
}

engine::ui::Sprite* ResourceManager::GetTrailEffectImage(const std::string& imageName) {
    return engine::Resources::Load<engine::ui::Sprite>(std::string(TRAIL_IMAGE_PATH) + imageName);
}

engine::ui::Sprite* ResourceManager::GetBathRoomImage(const std::string& imageName) {
    return engine::Resources::Load<engine::ui::Sprite>(std::string(BATHROOM_IMAGE_PATH) +
                                                       imageName);
}
