#pragma once
// HorizontalBarManager: the two bar-skin lookups as a scene manager: the player's current skin as
// a new object, and a skin's shop picture. ResourceManager offers the same lookups, with the
// same paths, and does the work.

#include <string>

#include "engine/ui/Sprite.h"
#include "game/base/SceneSingleton.h"

class HorizontalBarManager : public SceneSingleton<HorizontalBarManager> {
    RAGSWING_COMPONENT(HorizontalBarManager, SceneSingleton<HorizontalBarManager>)
public:
    /// A new object from the player's current bar skin ("Prefabs/HorizontalBar/" and the skin's
    /// prefabName), a child of `parent`; null (logged) when it cannot be made.
    engine::GameObject* GetHorizontalBar(engine::Transform* parent);
    /// The sprite at "Sprites/UI/HorizontalBar/" followed by `imageName`; null when missing.
    engine::ui::Sprite* GetHorizontalBarImage(const std::string& imageName);
};
