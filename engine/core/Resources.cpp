/*
 * Maps a type and an extensionless path to one cached object, reading a file through the loader
 * registered for that type on first use. Loaders and the root folder are process-wide behind a
 * mutex, while each runtime has its own cache without a lock. A load tries the cache, then the
 * type's extensions in order, and records the result both by key and by address. That second index
 * lets the destroy functions recognise a prefab template, so the two maps must change together.
 */
#include "engine/core/Resources.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/RuntimeState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// The handle reads null if the template is already gone. During UnloadAll the root's path is still
// recorded, so the free DestroyImmediate would log an error and leave the template alive.
PrefabAsset::~PrefabAsset() {
    // Through the scene: the free functions refuse to destroy a cached prefab.
    if (GameObject* root = root_.get())
        if (Scene* scene = root->scene()) scene->DestroyImmediate(root);
}

namespace {

struct LoaderEntry {
    std::vector<std::string> extensions;
    Resources::Loader loader;
};

/// How each asset type is loaded, and from where: the same for every runtime of the process.
struct Loaders {
    std::mutex mutex;
    std::unordered_map<std::type_index, LoaderEntry> byType;
    std::string root;
};

Loaders& L() {
    static Loaders* l = new Loaders();  // lives for the process
    return *l;
}

// Returns a copy, so the loader later runs with the mutex released and may itself load other
// assets; holding the lock would deadlock there.
std::optional<LoaderEntry> LoaderFor(std::type_index type) {
    Loaders& l = L();
    std::lock_guard lock(l.mutex);
    auto it = l.byType.find(type);
    if (it == l.byType.end()) return std::nullopt;
    return it->second;
}

/// The loaded assets of one runtime: each runtime loads its own copies, so runtimes on other
/// threads never share an object (weak handles count without atomics).
struct Cache {
    // The type is part of the key, so a prefab and a sprite can share one path.
    std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Object>> assets;
    std::unordered_map<const Object*, std::string> pathOf;
};

Cache& C() {
    return RuntimeState::Current().Get<Cache>();
}

}  // namespace

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               Loader loader) {
    Loaders& l = L();
    std::lock_guard lock(l.mutex);
    l.byType[type] = {std::move(extensions), std::move(loader)};
}

std::string Resources::root() {
    Loaders& l = L();
    {
        std::lock_guard lock(l.mutex);
        if (!l.root.empty()) return l.root;
    }
    return Paths::ResourcesDir().string();  // follows Paths::SetAssetsDir until a root is set
}

// Affects later file lookups only: keys don't include the folder, so cached assets still come from
// the old one. An empty string brings back the default.
void Resources::SetRoot(std::string folder) {
    Loaders& l = L();
    std::lock_guard lock(l.mutex);
    l.root = std::move(folder);
}

Object* Resources::LoadTyped(std::type_index type, std::string_view path) {
    Cache& c = C();
    std::string key(path);
    auto it = c.assets.find({type, key});
    // Checked before the loader lookup, so an asset registered with Add needs no loader for its
    // type.
    if (it != c.assets.end()) return it->second.get();
    std::optional<LoaderEntry> entry = LoaderFor(type);
    if (!entry) {
        Log::Error("Resources: no loader for the type asked for \"{}\"", key);
        return nullptr;
    }
    namespace fs = std::filesystem;
    if (key.find("..") != std::string::npos) {
        Log::Error("Resources: refusing path \"{}\" outside the resources folder", key);
        return nullptr;
    }
    const std::string folder = root();
    // The first existing file wins: with ".png" then ".jpg", key "UI/Icon" reads UI/Icon.png even
    // if UI/Icon.jpg exists too.
    for (const std::string& ext : entry->extensions) {
        fs::path file = fs::path(folder) / (key + ext);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        std::unique_ptr<Object> asset = entry->loader(file.string(), key);
        // Later extensions are not tried and the failure is not cached, so the next call reads the
        // file again.
        if (!asset) return nullptr;  // the loader logged why
        Object* raw = asset.get();
        c.pathOf[raw] = key;
        // The root is indexed as well because the destroy check looks up the template's root
        // object, not its wrapper.
        if (auto* prefab = dynamic_cast<PrefabAsset*>(raw)) c.pathOf[prefab->root()] = key;
        c.assets.emplace(std::make_pair(type, key), std::move(asset));
        return raw;
    }
    Log::Error("Resources: missing resource \"{}\"", key);
    return nullptr;
}

// A true result for an uncached file means only that it exists; its loader can still fail.
bool Resources::ExistsTyped(std::type_index type, std::string_view path) {
    Cache& c = C();
    std::string key(path);
    if (c.assets.count({type, key})) return true;
    std::optional<LoaderEntry> entry = LoaderFor(type);
    if (!entry || key.find("..") != std::string::npos) return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string folder = root();
    for (const std::string& ext : entry->extensions)
        if (fs::is_regular_file(fs::path(folder) / (key + ext), ec)) return true;
    return false;
}

bool Resources::ExistsPrefab(std::string_view path) {
    return ExistsTyped(std::type_index(typeid(GameObject)), path);
}

GameObject* Resources::LoadPrefabRoot(std::string_view path) {
    // The cache holds the PrefabAsset wrapper under GameObject's type, so it has to be unwrapped
    // here.
    auto* prefab = dynamic_cast<PrefabAsset*>(LoadTyped(std::type_index(typeid(GameObject)), path));
    return prefab ? prefab->root() : nullptr;
}

void Resources::Add(std::type_index type, std::string path, std::unique_ptr<Object> asset) {
    Cache& c = C();
    if (auto old = c.assets.find({type, path}); old != c.assets.end()) {
        // The replaced asset is freed below: forget its paths, or a later object at its address
        // would pass for an asset.
        c.pathOf.erase(old->second.get());
        if (auto* prefab = dynamic_cast<PrefabAsset*>(old->second.get()))
            c.pathOf.erase(prefab->root());
    }
    Object* raw = asset.get();
    c.pathOf[raw] = path;
    if (auto* prefab = dynamic_cast<PrefabAsset*>(raw)) c.pathOf[prefab->root()] = path;
    // Assigning frees any previous asset under this key: raw pointers to it dangle, while Ref
    // handles read null.
    c.assets[{type, std::move(path)}] = std::move(asset);
}

// Compares addresses without dereferencing. Children of a template give nullopt, so callers climb
// to the root first.
std::optional<std::string> Resources::PathOf(const Object* obj) {
    Cache& c = C();
    auto it = c.pathOf.find(obj);
    if (it == c.pathOf.end()) return std::nullopt;
    return it->second;
}

void Resources::UnloadAll() {
    Cache& c = C();
    c.assets.clear();
    c.pathOf.clear();
}

}  // namespace engine
