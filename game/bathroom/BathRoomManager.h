#pragma once
// BathRoomManager: bathroom decoration between stages. Joins the start-up load chain; the flow
// controller opens the bathroom over the lobby of stage 16 and every fifth stage after it. The
// bathroom's camera, popups and items come with its subsystem; until then entering it is counted
// and logged.

#include <functional>

#include "game/base/SceneSingleton.h"

class BathRoomManager : public SceneSingleton<BathRoomManager> {
    RAGSWING_COMPONENT(BathRoomManager, SceneSingleton<BathRoomManager>)
public:
    void Load(std::function<void()> action) override;
    /// Opens the bathroom over the lobby.
    void OnEnterBathRoom();

    /// How often the bathroom was entered in this run.
    int timesEntered() const { return timesEntered_; }

private:
    int timesEntered_ = 0;
};
