#pragma once
// Key: the stage's key. Its pick-up tells the flow controller (GetKey) that a key was taken in
// this flight; the key is banked only when the stage is cleared.

#include "game/stage/Item.h"

class Key : public Item {
    RAGSWING_COMPONENT(Key, Item)

protected:
    void PickUp() override;
};
