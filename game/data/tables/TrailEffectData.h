#pragma once

#include <array>
#include <string>

/// One row of the trail-effect table. The name "NONE" means nothing at that body point.
struct TrailEffectData {
    /// Trail templates below "Prefabs/Effect/TrailEffect/Trail/": left foot, right foot, left
    /// hand, right hand.
    std::array<std::string, 4> trailDatas;
    /// Effect templates below "Prefabs/Effect/TrailEffect/Effect/", in body-point order: left
    /// foot, right foot, left hand, right hand, hip, chest, back, face, head.
    std::array<std::string, 9> effectDatas;
    /// Sprite name below "Sprites/UI/Trail/".
    std::string imageName;
    /// Coins.
    int price = 0;
};
