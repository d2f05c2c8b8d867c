#pragma once

#include <string>

#include "engine/math/Vector2.h"

/// One row of the bathroom table: an item of one kind of furniture.
struct BathRoomItemData {
    /// Sprite name below "Sprites/UI/Bathroom/"; also the placement of the item's video.
    std::string imageName;
    /// Coins when 0 or more; a negative cost marks an item unlocked by a rewarded video.
    int cost = 0;
    /// Size of the item's picture in its popup slot (1 = the picture's own size).
    float scale = 1.0f;
    /// Position of the item's picture in its popup slot, in canvas pixels from the slot's centre.
    engine::Vector2 pos;
};
