/*
 * Stores material properties as small lists of id and value, and builds materials from JSON text.
 * Names become ids through one process-wide table, and materials and property blocks both use
 * those ids, so a block's entry can be matched to the material's. ParseMaterial fills a new
 * Material through the ordinary setters and gives up at the first bad field it reports, except for
 * a texture that cannot be loaded. A loader registered at start-up reads the file, parses it and
 * names the result after its resource path.
 */
#include "engine/render/Material.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <typeindex>
#include <unordered_map>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Overwrites the value when the id is present and appends it otherwise, so an id occurs at most
// once. The linear search suits the handful of properties a material has.
template <class V>
void Put(std::vector<std::pair<int, V>>& list, int id, const V& v) {
    for (auto& [k, val] : list)
        if (k == id) return void(val = v);
    list.emplace_back(id, v);
}
// The pointer leads into the vector, so it is valid only until the list next changes. Callers here
// copy the value at once.
template <class V>
const V* Find(const std::vector<std::pair<int, V>>& list, int id) {
    for (auto& [k, val] : list)
        if (k == id) return &val;
    return nullptr;
}
}  // namespace

int Material::PropertyToID(std::string_view name) {
    // The same ids in every runtime of the process; asked for at load time, not per frame.
    static std::mutex mutex;
    // Being local, the table is built on the first call, so static initialisers such as the
    // constants below can use it whatever order the files are initialised in.
    static std::unordered_map<std::string, int> ids;
    std::lock_guard lock(mutex);
    auto it = ids.find(std::string(name));
    if (it != ids.end()) return it->second;
    // The next id is the current size, so ids run 0, 1, 2 without gaps. Entries are not removed,
    // which keeps an id fixed for the life of the process. The numbers depend on the order of
    // requests, so they should not be saved.
    int id = static_cast<int>(ids.size());
    ids.emplace(std::string(name), id);
    return id;
}

const int Material::kMainColor = PropertyToID("_MainColor");
const int Material::kAmbinetColor = PropertyToID("_AmbinetColor");
const int Material::kMainTex = PropertyToID("_MainTex");
const int Material::kEmissionColor = PropertyToID("_EmissionColor");
const int Material::kSkyColor = PropertyToID("_SkyColor");
const int Material::kHorizonColor = PropertyToID("_HorizonColor");
const int Material::kGroundColor = PropertyToID("_GroundColor");
const int Material::kHorizonSharpness = PropertyToID("_HorizonSharpness");

void MaterialPropertyBlock::SetColor(int id, const Color& c) {
    Put(colors_, id, c);
}
void MaterialPropertyBlock::SetColor(std::string_view n, const Color& c) {
    SetColor(Material::PropertyToID(n), c);
}
void MaterialPropertyBlock::SetFloat(int id, float v) {
    Put(floats_, id, v);
}
void MaterialPropertyBlock::SetFloat(std::string_view n, float v) {
    SetFloat(Material::PropertyToID(n), v);
}
// On a miss the output is left untouched; GetColor below relies on this to return its clear
// default.
bool MaterialPropertyBlock::TryGetColor(int id, Color& out) const {
    const Color* c = Find(colors_, id);
    return c ? (out = *c, true) : false;
}
bool MaterialPropertyBlock::TryGetFloat(int id, float& out) const {
    const float* f = Find(floats_, id);
    return f ? (out = *f, true) : false;
}
Color MaterialPropertyBlock::GetColor(std::string_view name) const {
    Color c = Color::clear;
    TryGetColor(Material::PropertyToID(name), c);
    return c;
}

Material::Material(ShaderKind s) : shader(s) {}

// Every property list is copied, so later changes to the copy do not reach the source. Textures
// are copied as pointers and stay shared. A new data member must be added here by hand.
std::unique_ptr<Material> Material::Clone() const {
    auto m = std::make_unique<Material>(shader);
    m->queue = queue;
    m->blend = blend;
    m->cullBack = cullBack;
    m->renderQueueOffset = renderQueueOffset;
    m->colors_ = colors_;
    m->floats_ = floats_;
    m->textures_ = textures_;
    m->SetName(name() + " (Instance)");
    return m;
}

void Material::SetColor(int id, const Color& c) {
    Put(colors_, id, c);
}
Color Material::GetColor(int id, const Color& fallback) const {
    const Color* c = Find(colors_, id);
    return c ? *c : fallback;
}
bool Material::HasColor(int id) const {
    return Find(colors_, id) != nullptr;
}
void Material::SetFloat(int id, float v) {
    Put(floats_, id, v);
}
float Material::GetFloat(int id, float fallback) const {
    const float* f = Find(floats_, id);
    return f ? *f : fallback;
}
void Material::SetTexture(int id, Texture2D* t) {
    // Only the pointer is stored; the texture must outlive the material's use of it. A null is
    // stored as an entry, and GetTexture returns null for it just as for an absent id.
    Put(textures_, id, t);
}
Texture2D* Material::GetTexture(int id) const {
    Texture2D* const* t = Find(textures_, id);
    return t ? *t : nullptr;
}
Color Material::color() const {
    return GetColor(kMainColor);
}
void Material::SetColorMain(const Color& c) {
    SetColor(kMainColor, c);
}

// ---- Asset files -------------------------------------------------------------------------------
namespace {

// Accepts a hex string or an array of three or four numbers. The output is written only on
// success.
bool ReadColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned v[4] = {0, 0, 0, 255};
        // "#FF8000" has three pairs, 255, 128 and 0, giving about (1, 0.502, 0). Alpha keeps its
        // preset 255, which becomes 1, unless a fourth pair is given.
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            // stoul throws when a pair does not start with a number, as in "GG"; that becomes an
            // ordinary false.
            try {
                v[i] = std::stoul(s.substr(1 + i * 2, 2), nullptr, 16);
            } catch (...) {
                return false;
            }
        }
        out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
        return true;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    // Array values are taken as they are, without a limit to 0..1, so colours brighter than 1 are
    // possible. A three-number array keeps alpha 1.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[i] = j[i].get<float>();
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

// The position in names is cast to the enum, so the names must be listed in the enum's declaration
// order: "Additive" is at 1, which is BlendMode::Additive. An absent key succeeds and leaves the
// default in place.
template <class E>
bool ReadEnum(const nlohmann::json& obj, const char* key, std::initializer_list<const char*> names,
              E& out, const std::string& file) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (it->is_string()) {
        int i = 0;
        for (const char* n : names) {
            if (it->get<std::string>() == n) return out = E(i), true;
            ++i;
        }
    }
    Log::Error("Material {}: field \"{}\": unknown value {}", file, key, it->dump());
    return false;
}

}  // namespace

std::unique_ptr<Material> ParseMaterial(std::string_view text, const std::string& file) {
    JsonError error;
    const std::optional<nlohmann::json> doc = ParseJson(text, error);
    // The object test comes first because the field lookups below expect an object.
    if (!doc || !doc->is_object()) {
        Log::Error("Material {}: {}", file,
                   doc ? "not a JSON object" : "invalid JSON: " + error.Describe());
        return nullptr;
    }
    const nlohmann::json& j = *doc;
    auto m = std::make_unique<Material>();
    if (!ReadEnum(j, "shader", {"Lit", "Unlit", "Particle", "Sky"}, m->shader, file) ||
        !ReadEnum(j, "queue", {"Opaque", "Transparent"}, m->queue, file) ||
        !ReadEnum(j, "blend", {"Alpha", "Additive"}, m->blend, file))
        return nullptr;
    // Read as an int because the material holds a bool: "Back" is 0 and "Off" is 1. An absent
    // field leaves 0, so back faces are culled by default.
    int cull = 0;
    if (!ReadEnum(j, "cull", {"Back", "Off"}, cull, file)) return nullptr;
    m->cullBack = cull == 0;
    if (auto it = j.find("colors"); it != j.end()) {
        if (!it->is_object())
            return Log::Error("Material {}: field \"colors\": not an object", file), nullptr;
        for (auto& [k, v] : it->items()) {
            Color c;
            if (!ReadColor(v, c)) {
                Log::Error(
                    "Material {}: field \"colors.{}\": expected [r, g, b(, a)] or \"#RRGGBB\"",
                    file, k);
                return nullptr;
            }
            m->SetColor(k, c);
        }
    }
    if (auto it = j.find("floats"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items()) {
            if (!v.is_number()) {
                Log::Error("Material {}: field \"floats.{}\": expected a number", file, k);
                return nullptr;
            }
            m->SetFloat(k, v.get<float>());
        }
    if (auto it = j.find("textures"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items()) {
            // A value that is not a string takes the same path as a texture that fails to load.
            Texture2D* t =
                v.is_string() ? Resources::Load<Texture2D>(v.get<std::string>()) : nullptr;
            if (!t) {
                Log::Error("Material {}: field \"textures.{}\": missing texture {}", file, k,
                           v.dump());
                continue;  // drawn untextured rather than not at all
            }
            m->SetTexture(k, t);
        }
    return m;
}

namespace {
const bool kRegistered = [] {
    Resources::RegisterLoader(
        std::type_index(typeid(Material)), {".mat.json"},
        [](const std::string& file, const std::string& path) -> std::unique_ptr<Object> {
            // A file that cannot be opened gives empty text, which ParseMaterial reports as
            // invalid JSON.
            std::ifstream in(file);
            std::stringstream ss;
            ss << in.rdbuf();
            auto m = ParseMaterial(ss.str(), file);
            if (m) m->SetName(path);
            return m;
        });
    return true;
}();
}  // namespace

}  // namespace engine
