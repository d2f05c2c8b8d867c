#pragma once
// PrefabWriter: a template or live object tree back to the JSON of PrefabLoader.h (for tools and
// the inspector). Values equal to a type's defaults are left out. The tree is written as it is
// now, flat: objects that came from nested prefabs are written out in full, not as instances.
// Loading what was written gives the same tree.

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {

class GameObject;

class PrefabWriter {
public:
    /// One object and its subtree; references inside it are paths from `root`.
    static nlohmann::json WriteObject(const GameObject* root);
    /// Root objects of a scene: {"objects": [...]}; references are paths from a root's name.
    static nlohmann::json WriteScene(const std::vector<GameObject*>& roots);
    /// WriteObject to a file, replaced atomically; false (logged) on failure.
    static bool SavePrefab(const GameObject* root, const std::filesystem::path& file);
};

}  // namespace engine
