#pragma once
// Coin: a coin of the stage. Its pick-up tells the flow controller (GetCoin), which adds the coin
// value to the attempt's coins and to the player's saved coins.

#include "game/stage/Item.h"

class Coin : public Item {
    RAGSWING_COMPONENT(Coin, Item)

protected:
    void PickUp() override;
};
