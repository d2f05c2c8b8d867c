/*
 * Builds the project's physics settings from built-in defaults overlaid with two JSON files, one
 * for layers and tags and one for simulation values. Load starts with a default object, and each
 * reader replaces just the values it finds and accepts, logging the ones it rejects. A missing or
 * malformed file therefore costs its own part and leaves the other file's values in force.
 * Project() runs this once and shares the result with the rest of the program.
 */
#include "engine/physics/PhysicsSettings.h"

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"

namespace engine {

// Slots without a name here stay empty. "Ignore Raycast" sits at index 2 to agree with
// Physics::kDefaultRaycastLayers, which leaves out bit 2. Full masks let every pair of layers
// collide until a pair is cleared.
PhysicsSettings::PhysicsSettings() {
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
    collisionMasks.fill(0xFFFFFFFFu);
}

// Writes both halves of the matrix so that it stays symmetric and either layer's mask gives the
// same answer. Ignoring layers 4 and 5 clears bit 5 in mask 4 and bit 4 in mask 5. Layers out of
// range are skipped silently.
void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    auto set = [&](int x, int y) {
        if (collide)
            collisionMasks[static_cast<size_t>(x)] |= (1u << y);
        else
            collisionMasks[static_cast<size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    // The match is exact, including case, and the lowest index wins when two layers share a name.
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

namespace {

// Returns a JSON null on failure, which Load detects with is_object(). Comments are accepted in
// the file.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::optional<std::string> text = Paths::ReadFile(file);
    if (!text) {
        Log::Error("{}: cannot read the physics settings file; using defaults", file.string());
        return nullptr;
    }
    JsonError error;
    std::optional<nlohmann::json> doc = ParseJson(*text, error, {.comments = true});
    if (!doc || !doc->is_object()) {
        Log::Error("{}: {}; using defaults", file.string(),
                   doc ? "not a JSON object" : "invalid JSON: " + error.Describe());
        return nullptr;
    }
    // The move avoids copying the whole document out of the optional.
    return std::move(*doc);
}

// Layer names must be read before the collision matrix, because the matrix refers to layers by
// name and is resolved against the names already stored in s.
void ReadLayers(const nlohmann::json& j, const std::string& file, PhysicsSettings& s) {
    if (auto it = j.find("layers"); it != j.end()) {
        // The size limit also protects the indexing of layerNames below. A list that is too long
        // is rejected whole, leaving the default names.
        if (!it->is_array() || it->size() > PhysicsSettings::kLayerCount) {
            Log::Error("{}: layers: expected a list of at most 32 names", file);
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                if (!(*it)[i].is_string()) {
                    Log::Error("{}: layers[{}]: expected a name", file, i);
                    continue;
                }
                // The position in the list is the layer number. A shorter list leaves the later
                // defaults in place, a rejected entry keeps its default, and an empty string
                // removes the name.
                s.layerNames[i] = (*it)[i].get<std::string>();
            }
        }
    }
    if (auto it = j.find("tags"); it != j.end()) {
        if (!it->is_array()) {
            Log::Error("{}: tags: expected a list of names", file);
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                if ((*it)[i].is_string())
                    s.tags.push_back((*it)[i].get<std::string>());
                else
                    Log::Error("{}: tags[{}]: expected a name", file, i);
            }
        }
    }
    auto matrix = j.find("collisionMatrix");
    // An absent matrix or ignore list is normal and logs nothing; all layers then collide.
    if (matrix == j.end()) return;
    if (!matrix->is_object()) {
        Log::Error("{}: collisionMatrix: expected an object with \"ignore\"", file);
        return;
    }
    auto ignore = matrix->find("ignore");
    if (ignore == matrix->end()) return;
    if (!ignore->is_array()) {
        Log::Error("{}: collisionMatrix.ignore: expected a list of layer pairs", file);
        return;
    }
    for (size_t i = 0; i < ignore->size(); ++i) {
        const nlohmann::json& pair = (*ignore)[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            Log::Error("{}: collisionMatrix.ignore[{}]: expected two layer names", file, i);
            continue;
        }
        int a = s.NameToLayer(pair[0].get<std::string>());
        int b = s.NameToLayer(pair[1].get<std::string>());
        // A bad pair is dropped on its own and later pairs still apply. If both names are unknown,
        // the message gives the first.
        if (a < 0 || b < 0) {
            Log::Error("{}: collisionMatrix.ignore[{}]: unknown layer \"{}\"", file, i,
                       a < 0 ? pair[0].get<std::string>() : pair[1].get<std::string>());
            continue;
        }
        s.SetLayersCollide(a, b, false);
    }
}

// An absent key keeps the value already in out, while a key of the wrong type is logged as well.
// When T is an integer type, a fraction is cut off, so 10.7 becomes 10.
template <class T>
void ReadNumber(const nlohmann::json& j, const char* key, const std::string& file, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) {
        Log::Error("{}: {}: expected a number; keeping {}", file, key, out);
        return;
    }
    out = it->get<T>();
}

void ReadPhysics(const nlohmann::json& j, const std::string& file, PhysicsSettings& s) {
    if (auto it = j.find("gravity"); it != j.end()) {
        // The size is checked before the elements are indexed, and gravity is replaced as a whole
        // or not at all.
        if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() &&
            (*it)[2].is_number())
            s.gravity = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        else
            Log::Error("{}: gravity: expected [x, y, z]", file);
    }
    ReadNumber(j, "solverIterations", file, s.solverIterations);
    ReadNumber(j, "bounceThreshold", file, s.bounceThreshold);
    ReadNumber(j, "sleepLinearVelocity", file, s.sleepLinearVelocity);
    ReadNumber(j, "sleepAngularVelocity", file, s.sleepAngularVelocity);
    ReadNumber(j, "maxAngularVelocity", file, s.maxAngularVelocity);
    if (auto it = j.find("queriesHitTriggers"); it != j.end()) {
        if (it->is_boolean())
            s.queriesHitTriggers = it->get<bool>();
        else
            Log::Error("{}: queriesHitTriggers: expected true or false", file);
    }
    // Runs after the read so that it catches a zero or negative count from the file.
    if (s.solverIterations < 1) {
        Log::Error("{}: solverIterations: must be at least 1; using 10", file);
        s.solverIterations = 10;
    }
}

}  // namespace

PhysicsSettings PhysicsSettings::Load(const std::filesystem::path& layersFile,
                                      const std::filesystem::path& physicsFile) {
    PhysicsSettings s;
    nlohmann::json layers = ReadJson(layersFile);
    if (layers.is_object()) ReadLayers(layers, layersFile.string(), s);
    nlohmann::json physics = ReadJson(physicsFile);
    if (physics.is_object()) ReadPhysics(physics, physicsFile.string(), s);
    return s;
}

// The static local is loaded on the first call, and C++ makes that initialisation thread-safe.
// Later edits to the files are not seen until the program restarts, and the reference stays valid
// until static objects are destroyed at exit.
const PhysicsSettings& PhysicsSettings::Project() {
    static const PhysicsSettings settings = Load(LayersFile(), PhysicsFile());
    return settings;
}

std::filesystem::path PhysicsSettings::LayersFile() {
    return Paths::AssetsDir() / "ProjectSettings" / "Layers.json";
}

std::filesystem::path PhysicsSettings::PhysicsFile() {
    return Paths::AssetsDir() / "ProjectSettings" / "Physics.json";
}

}  // namespace engine
