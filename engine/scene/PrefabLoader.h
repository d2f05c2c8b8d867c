#pragma once
// Prefabs from JSON files: Resources::Load<GameObject>("Prefabs/Samples/Spinner") reads
// assets/Resources/Prefabs/Samples/Spinner.prefab.json once into a template tree kept in
// Scene::Assets(); Instantiate clones it into the game.
//
// The object format (prefabs and scenes share it):
//   {
//     "name": "Spinner",             // default: a prefab file's root takes the file's name, an
//                                    // instance its prefab's root name, others "GameObject"
//     "tag": "Untagged",
//     "layer": "Default",            // a layer name (LayerNames) or a number 0..31
//     "active": true,
//     "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//                                    // local; rotation in Euler degrees (Z, then X, then Y)
//     "components": [
//       {"type": "Rotator", "enabled": true, "speed": 45, "axis": [0, 0, 1]}
//     ],                             // every other key is a field the type declares
//     "children": [ ...objects... ]
//   }
// Field values take the forms of engine/core/FieldCodec.h; a reference to an object or component
// in the same file is {"ref": "Child/Grandchild"}, a path of names from the file's root object
// ("" is the root itself); an asset is {"asset": "Prefabs/Other"}; an event field is a list of
// persistent calls (engine/scene/Event.h).
//
// A child (or the root, making a variant) may be an instance of another prefab, with overrides:
//   {
//     "prefab": "Prefabs/Samples/Spinner",
//     "name": "FastSpinner", "tag": ..., "layer": ..., "active": ...,
//     "transform": {"position": [2, 0, 0]},   // only the keys given change
//     "set": [                                // overrides inside the instance, in order
//       {"path": "", "component": "Rotator", "fields": {"speed": 180}},
//       {"path": "Arm/Tip", "active": false},
//       {"path": "Arm", "component": "Rotator", "enabled": false}
//     ],
//     "components": [ ... ],                  // added to the instance's root
//     "children": [ ... ]                     // added under the instance's root
//   }
// "path" in "set" is relative to the instance's root ("" the root); an override may set the
// object's tag, layer, active flag and transform, and the first component of the named type's
// enabled flag and fields. Overrides reach what the prefab made (added parts carry their own
// values), and one field is overridden at most once per file. References in overrides and added
// parts are paths from this file's root, through the instance: "Spinners/FastSpinner/Arm". Nested
// prefabs load through Resources (cached); a prefab that nests itself, directly or further down, is
// an error.
//
// Unknown keys, unknown component types, wrong value types, bad reference paths, missing nested
// prefabs and unknown enum or layer names are errors: the load logs one line naming the file, the
// object path and the field, and returns null. Nothing of a failed load stays in any scene.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Resources.h"

namespace engine {

/// Registers the prefab loader with Resources (".prefab.json" under typeid(GameObject)) and reads
/// the project's layer names. Call once at start-up (the app and the tests do); calling it again
/// is harmless.
void RegisterSceneLoaders();

class PrefabLoader {
public:
    /// Reads a prefab file into a template tree in Scene::Assets(). `resourcePath` (may be empty)
    /// names it in log lines (with ".prefab.json" added) and for nesting-cycle checks; without one
    /// the file path names it. Null on error, after one log line.
    static std::unique_ptr<PrefabAsset> LoadFile(const std::string& filePath,
                                                 const std::string& resourcePath = {});
    /// Reads prefab JSON text; `fileName` names it in log lines.
    static std::unique_ptr<PrefabAsset> LoadText(std::string_view text,
                                                 const std::string& fileName);
};

}  // namespace engine
