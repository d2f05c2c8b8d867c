#pragma once
// The path of a scene object in its hierarchy ("Bar/Character_Basic/Hip"), for log lines about
// the character's content.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

inline std::string ObjectPathOf(const engine::GameObject* go) {
    if (!go) return "?";
    std::string path = go->name();
    for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}
