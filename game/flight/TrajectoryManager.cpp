#include "game/flight/TrajectoryManager.h"

RAGSWING_REGISTER_COMPONENT(TrajectoryManager)

void TrajectoryManager::Load(std::function<void()> action) {
    if (action) action();
}
