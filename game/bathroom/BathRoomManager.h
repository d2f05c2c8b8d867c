#pragma once
// BathRoomManager: bathroom decoration between stages. Joins the start-up load chain now; its
// behaviour comes with its subsystem.

#include <functional>

#include "game/base/SceneSingleton.h"

class BathRoomManager : public SceneSingleton<BathRoomManager> {
    RAGSWING_COMPONENT(BathRoomManager, SceneSingleton<BathRoomManager>)
public:
    void Load(std::function<void()> action) override;
};
