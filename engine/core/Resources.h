#pragma once
// Resources: assets by resource path below assets/Resources/ ("Prefabs/Stage/Stage01" without an
// extension), loaded once and cached for the run. Modules register a loader per asset type with
// the file extensions it reads (prefabs ".prefab.json", sprites ".png", ...). A missing resource
// returns null and logs the path.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Component;

/// What the prefab loader hands the cache: a template tree kept in Scene::Assets(), never live.
class PrefabAsset final : public Object {
public:
    explicit PrefabAsset(GameObject* root) : root_(root) {}
    ~PrefabAsset() override;
    /// Null only if the template was destroyed behind the cache's back.
    GameObject* root() const { return root_.get(); }

private:
    Ref<GameObject> root_;
};

/// Assets by resource path. Each runtime caches its own loaded copies (see RuntimeState.h); the
/// loaders and the root folder are the same for the whole process.
class Resources {
public:
    /// Reads the file at `filePath` (full path) into an asset; null on failure (after logging).
    using Loader = std::function<std::unique_ptr<Object>(const std::string& filePath,
                                                         const std::string& resourcePath)>;

    /// Prefabs register under typeid(GameObject) and return a PrefabAsset.
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               Loader loader);

    /// Loads (or returns the cached) asset of type T. For a component type, loads the prefab at
    /// the path and returns that component of its root object.
    template <class T>
    static T* Load(std::string_view path) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return reinterpret_cast<T*>(LoadPrefabRoot(path));
        } else if constexpr (std::is_base_of_v<Component, T>) {
            GameObject* root = LoadPrefabRoot(path);
            return root ? RootComponent<T>(root) : nullptr;
        } else {
            return static_cast<T*>(LoadTyped(std::type_index(typeid(T)), path));
        }
    }
    static Object* LoadTyped(std::type_index type, std::string_view path);
    /// True when Load<T>(path) would find something (cached, or a file a loader reads), without
    /// loading or logging: lets a file loader report a missing asset in its own one line.
    template <class T>
    static bool Exists(std::string_view path) {
        if constexpr (std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>)
            return ExistsPrefab(path);
        else
            return ExistsTyped(std::type_index(typeid(T)), path);
    }
    static bool ExistsTyped(std::type_index type, std::string_view path);
    /// ExistsTyped for prefabs. Out of line: GameObject is incomplete here, and clang rejects
    /// typeid of an incomplete type even in a branch that is never instantiated.
    static bool ExistsPrefab(std::string_view path);
    static GameObject* LoadPrefabRoot(std::string_view path);

    /// Registers an asset made in code (tests, built-in meshes) under a path.
    static void Add(std::type_index type, std::string path, std::unique_ptr<Object> asset);
    /// The resource path of a loaded asset, or nullopt when `obj` is not one.
    static std::optional<std::string> PathOf(const Object* obj);
    /// The folder resource paths resolve in (default: <assets>/Resources).
    static std::string root();
    static void SetRoot(std::string folder);
    /// Drops every cached asset (tests; a live scene must hold no references to them).
    static void UnloadAll();

private:
    template <class T>
    static T* RootComponent(GameObject* root);
};

}  // namespace engine

#include "engine/core/GameObject.h"

template <class T>
T* engine::Resources::RootComponent(GameObject* root) {
    return root->GetComponent<T>();
}
