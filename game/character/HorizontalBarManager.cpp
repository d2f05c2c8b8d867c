/*
 * Forwards both bar-skin lookups to the ResourceManager singleton and returns its results
 * unchanged, keeping no state or cache of its own.
 */
#include "game/character/HorizontalBarManager.h"

#include "game/data/ResourceManager.h"

RAGSWING_REGISTER_COMPONENT(HorizontalBarManager)

engine::GameObject* HorizontalBarManager::GetHorizontalBar(engine::Transform* parent) {
    return ResourceManager::instance()->GetHorizontalBar(parent);
}

engine::ui::Sprite* HorizontalBarManager::GetHorizontalBarImage(const std::string& imageName) {
    return ResourceManager::instance()->GetHorizontalBarImage(imageName);
}
