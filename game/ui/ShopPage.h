#pragma once

/// Pages of the customise popup.
enum class ShopPage : int {
    Character = 0,
    HorizontalBar = 1,
    TrailEffect = 2,
};
