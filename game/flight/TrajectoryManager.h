#pragma once
// TrajectoryManager: the aiming: the drag that shapes the throw and its dotted arc. Joins the
// start-up load chain now; its behaviour comes with its subsystem.

#include <functional>

#include "game/base/SceneSingleton.h"

class TrajectoryManager : public SceneSingleton<TrajectoryManager> {
    RAGSWING_COMPONENT(TrajectoryManager, SceneSingleton<TrajectoryManager>)
public:
    void Load(std::function<void()> action) override;
};
