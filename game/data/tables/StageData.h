#pragma once

#include <string>

/// One row of the stage table.
struct StageData {
    /// Shown in the lobby.
    std::string name;
    /// Object-template path below "Prefabs/Stage/": "<Folder>/<Prefab>".
    std::string prefabName;
    /// Name of the stage's progress row, below "Prefabs/UI/Item/StageProgress/".
    std::string progress;
    /// Picture of the stage, below "Sprites/UI/Stage/".
    std::string imageName;
    bool bonus = false;
};
