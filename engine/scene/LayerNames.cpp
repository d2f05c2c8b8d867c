/*
 * Keeps one process-wide table of layer names and translates between names and indexes. Lookups
 * hold the table's mutex shared and changes hold it exclusively, so threads can read together
 * while a writer waits its turn. The table starts with the built-in names on first use. Loading
 * applies the file's entries to a copy and stores that copy once they have all passed, so a
 * malformed file changes nothing.
 */
#include "engine/scene/LayerNames.h"

#include <array>
#include <mutex>
#include <nlohmann/json.hpp>
#include <shared_mutex>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"

namespace engine {

namespace {

using Names = std::array<std::string, LayerNames::kLayerCount>;

Names BuiltIn() {
    Names n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}

/// The project's layer names, the same for every runtime; read far more often than written, and
/// written only while a runtime loads its scene loaders.
struct Table {
    std::shared_mutex mutex;
    Names names = BuiltIn();
};
Table& T() {
    // Never deleted, so code that runs during static destruction can still look names up.
    static Table* t = new Table();  // lives for the process
    return *t;
}

}  // namespace

int LayerNames::NameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so without this test an empty name would match layer 3
    // of the built-in table.
    if (name.empty()) return -1;
    Table& t = T();
    std::shared_lock lock(t.mutex);
    // When two layers share a name, the lower index wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (t.names[i] == name) return i;
    return -1;
}

std::string LayerNames::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    Table& t = T();
    std::shared_lock lock(t.mutex);
    // The string is copied while the lock is still held; a reference could change under the caller
    // after a later Set.
    return t.names[layer];
}

void LayerNames::Set(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("LayerNames: layer {} is outside 0..31", layer);
        return;
    }
    Table& t = T();
    std::unique_lock lock(t.mutex);
    t.names[layer] = std::move(name);
}

void LayerNames::ResetToBuiltIn() {
    Table& t = T();
    std::unique_lock lock(t.mutex);
    t.names = BuiltIn();
}

std::filesystem::path LayerNames::ProjectFile() {
    return Paths::AssetsDir() / "ProjectSettings" / "Layers.json";
}

bool LayerNames::LoadFile(const std::filesystem::path& file) {
    const std::string shown = file.string();
    std::optional<std::string> text = Paths::ReadFile(file);
    if (!text) {
        Log::Error("{}: cannot read the layers file", shown);
        return false;
    }
    const std::optional<nlohmann::json> doc = ParseJson(*text, shown, {.comments = true});
    if (!doc) return false;
    const nlohmann::json& j = *doc;
    if (!j.is_object() || !j.contains("layers")) {
        Log::Error("{}: layers: expected an object with \"layers\"", shown);
        return false;
    }
    const nlohmann::json& layers = j["layers"];
    Table& table = T();
    // Starting from the current names lets a short list or a partial object leave the other layers
    // alone: a list of three names replaces layers 0 to 2 and keeps 3 to 31.
    Names next;
    {
        std::shared_lock lock(table.mutex);
        next = table.names;
    }
    if (layers.is_array()) {
        if (layers.size() > kLayerCount) {
            Log::Error("{}: layers: more than {} names", shown, kLayerCount);
            return false;
        }
        for (size_t i = 0; i < layers.size(); ++i) {
            if (!layers[i].is_string()) {
                Log::Error("{}: layers[{}]: expected a string", shown, i);
                return false;
            }
            next[i] = layers[i].get<std::string>();  // "" leaves the layer unnamed
        }
    } else if (layers.is_object()) {
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() >= kLayerCount) {
                Log::Error("{}: layers.{}: expected a layer index 0..31", shown, it.key());
                return false;
            }
            // The key is the name and the value its index, so {"Player": 8} puts "Player" in entry
            // 8, replacing the name there.
            next[it->get<int>()] = it.key();
        }
    } else {
        Log::Error("{}: layers: expected a list of names or an object of name: index", shown);
        return false;
    }
    std::unique_lock lock(table.mutex);
    table.names = std::move(next);
    return true;
}

}  // namespace engine
