#pragma once

#include "game/base/RewardType.h"

/// One slot of a reward box.
struct Reward {
    RewardType rewardType = RewardType::Coin_1;
    /// The bar-skin or trail number of an item reward; 0 for coin rewards.
    int data = 0;

    Reward() = default;
    Reward(RewardType type, int value) : rewardType(type), data(value) {}

    friend bool operator==(const Reward&, const Reward&) = default;
};
