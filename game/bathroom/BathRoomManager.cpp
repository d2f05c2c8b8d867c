#include "game/bathroom/BathRoomManager.h"

RAGSWING_REGISTER_COMPONENT(BathRoomManager)

void BathRoomManager::Load(std::function<void()> action) {
    if (action) action();
}
