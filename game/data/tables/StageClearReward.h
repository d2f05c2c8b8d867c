#pragma once

#include <vector>

/// One row of the score-board reward table.
struct StageClearReward {
    /// Coin multiplier of each of the score board's 8 steps, in step order.
    std::vector<int> rewards;
};

/// Number of steps on the score board (entries of StageClearReward::rewards).
inline constexpr int SCORE_BOARD_STEP_COUNT = 8;
