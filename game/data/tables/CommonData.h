#pragma once

/// The common tuning values; each is 0 until the common table sets it.
struct CommonData {
    int rewardCoin1 = 0;        ///< Coin_1 boxes in a reward box
    int rewardCoin2 = 0;        ///< Coin_2 boxes in a reward box
    int rewardCoin3 = 0;        ///< Coin_3 boxes in a reward box
    int coin1Value = 0;         ///< coins in a Coin_1 box
    int coin2Value = 0;         ///< coins in a Coin_2 box
    int coin3Value = 0;         ///< coins in a Coin_3 box
    int rewardItem = 0;         ///< stored only
    int goldMin = 0;            ///< stored only
    int goldMax = 0;            ///< stored only
    int characterGaugeMin = 0;  ///< lowest character gauge gain, percent
    int characterGaugeMax = 0;  ///< highest character gauge gain, percent
    int maxKeyCount = 0;        ///< keys that open the reward box (at most 3)
    int maxItemCount = 0;       ///< stored only
    int x3ADRatio = 0;          ///< percent chance of the x3 score-board offer
    int x4ADRatio = 0;          ///< percent chance of the x4 offer
    int x5ADRatio = 0;          ///< stored only; the x5 offer takes the remaining percent
};
