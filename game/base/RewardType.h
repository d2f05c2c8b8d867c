#pragma once

/// What a reward-box slot holds: one of three coin boxes or an item (a bar skin or a trail).
enum class RewardType : int {
    Coin_1 = 0,
    Coin_2 = 1,
    Coin_3 = 2,
    Item_HorizontalBar = 3,
    Item_TrailEffect = 4,
};
