#pragma once

#include <string>

/// One row of the bar-skin table.
struct HorizontalBarData {
    /// Coins.
    int price = 0;
    /// Object-template name below "Prefabs/HorizontalBar/".
    std::string prefabName;
    /// Sprite name below "Sprites/UI/HorizontalBar/".
    std::string imageName;
};
