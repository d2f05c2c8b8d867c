#pragma once
// Scenes from JSON files (*.scene.json): the root objects of a stage or screen, in the object
// format of PrefabLoader.h, loaded into the running scene and woken there.
//
//   {"objects": [ {...object or prefab instance...}, ... ]}     (a bare list of objects also works)
//
// References in a scene file are paths whose first name is a root object: {"ref": "Camera/Rig"}.

#include <string>
#include <string_view>

namespace engine {

class SceneLoader {
public:
    /// Loads the scene file at `path` (as given, else below the assets folder, e.g.
    /// "Scenes/Sample.scene.json") into the running scene and wakes its objects. With
    /// `unloadCurrent`, the scene's objects not kept by DontDestroyOnLoad are destroyed first.
    /// A malformed file logs one line naming the file, the object path and the field, and
    /// returns false: nothing of it enters the scene and the current objects stay.
    static bool Load(const std::string& path, bool unloadCurrent = false);
    /// Same from JSON text; `fileName` names it in log lines.
    static bool LoadText(std::string_view text, const std::string& fileName,
                         bool unloadCurrent = false);
};

}  // namespace engine
