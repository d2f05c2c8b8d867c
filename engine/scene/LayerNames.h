#pragma once
// LayerNames: the names of the 32 object layers, so prefabs and scenes can say "layer": "Player"
// instead of a number. Layers 0, 1, 2, 4 and 5 carry the big engines' built-in names until the
// project's layers file, assets/ProjectSettings/Layers.json (the one the physics settings read for
// the collision matrix), is read by RegisterSceneLoaders; a module may also call Set at start-up.
// The names are the whole process's (safe to read from any runtime's thread).

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class LayerNames {
public:
    static constexpr int kLayerCount = 32;

    /// The layer index with this name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// The name of a layer, or "" when it has none (or the index is outside 0..31).
    static std::string LayerToName(int layer);

    /// Names one layer (an empty name clears it). Indexes outside 0..31 are ignored (logged).
    static void Set(int layer, std::string name);
    /// Back to the built-in names only.
    static void ResetToBuiltIn();

    /// Reads names from a JSON file holding {"layers": ...} as either a list of up to 32 names by
    /// index ("" for unnamed; layers past the list keep their names) or an object of name: index.
    /// Other keys of the file are left to their readers. False (logged, names unchanged) when the
    /// file is missing or malformed.
    static bool LoadFile(const std::filesystem::path& file);
    /// The project's layers file: <assets>/ProjectSettings/Layers.json.
    static std::filesystem::path ProjectFile();
};

}  // namespace engine
