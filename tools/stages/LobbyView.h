#pragma once
// A stage's lobby view as a new player first sees it: the game run offscreen in this process
// (app/GameRun.h) on the stage, with the terms agreed, for a number of frames; the last frame is
// the picture. The process must be prepared first (ragswing::PrepareProcess).

#include <filesystem>
#include <string>

#include "engine/image/Image.h"

namespace stages {

struct LobbyViewSettings {
    long frames = 90;  ///< frames played before the picture: the lobby has settled by then
    int width = 540, height = 960;  ///< pixels, a phone's portrait screen
    /// Folder for the run's picture file (it is read back and removed).
    std::filesystem::path scratch;
};

/// The lobby of stage `stage`; an empty picture and `error` saying why when the run gave none.
engine::Image LobbyView(int stage, const LobbyViewSettings& settings, std::string& error);

}  // namespace stages
