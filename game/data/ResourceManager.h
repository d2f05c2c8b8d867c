#pragma once
// ResourceManager: turns table rows into loaded object templates and sprites from the game's
// fixed resource folders.

#include <string>

#include "engine/ui/Sprite.h"
#include "game/base/SceneSingleton.h"

class ResourceManager : public SceneSingleton<ResourceManager> {
    RAGSWING_COMPONENT(ResourceManager, SceneSingleton<ResourceManager>)
public:
    static constexpr const char* CHARACTER_PATH = "Prefabs/Character/";
    static constexpr const char* HORIZONTAL_BAR_PATH = "Prefabs/HorizontalBar/";
    static constexpr const char* CHARACTER_IMAGE_PATH = "Sprites/UI/Character/";
    static constexpr const char* HORIZONTAL_BAR_IMAGE_PATH = "Sprites/UI/HorizontalBar/";
    static constexpr const char* TRAIL_IMAGE_PATH = "Sprites/UI/Trail/";
    static constexpr const char* BATHROOM_IMAGE_PATH = "Sprites/UI/Bathroom/";

    /// A new object from the chosen character's template, a child of `parent` with the template's
    /// placement relative to it; null (after a log line naming the path) when the template is
    /// missing.
    engine::GameObject* GetCharacter(engine::Transform* parent);
    /// The same for the chosen bar skin.
    engine::GameObject* GetHorizontalBar(engine::Transform* parent);

    /// Sprites of the shop, reward and bathroom screens by image name; null (logged) when missing.
    engine::ui::Sprite* GetCharacterImage(const std::string& imageName);
    engine::ui::Sprite* GetHorizontalBarImage(const std::string& imageName);
    engine::ui::Sprite* GetTrailEffectImage(const std::string& imageName);
    engine::ui::Sprite* GetBathRoomImage(const std::string& imageName);

private:
    engine::GameObject* InstantiateFrom(const std::string& path, engine::Transform* parent);
};
