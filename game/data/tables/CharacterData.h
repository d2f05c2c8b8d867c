#pragma once

#include <string>

/// One row of the character table.
struct CharacterData {
    /// Object-template name below "Prefabs/Character/"; also the placement of the character's
    /// rewarded video.
    std::string prefabName;
    /// Sprite name below "Sprites/UI/Character/".
    std::string imageName;
};
