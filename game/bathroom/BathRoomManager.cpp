/*
 * Passes the start-up load straight through, and counts and logs each entry into the bathroom.
 */
#include "game/bathroom/BathRoomManager.h"

#include "engine/base/Log.h"

RAGSWING_REGISTER_COMPONENT(BathRoomManager)

void BathRoomManager::Load(std::function<void()> action) {
    if (action) action();
}

void BathRoomManager::OnEnterBathRoom() {
    ++timesEntered_;
    engine::Log::Info("bathroom: entered over the lobby");
}
