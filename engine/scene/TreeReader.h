#pragma once
// TreeReader: builds game objects from the prefab/scene object format into a scene, without
// waking them. Shared by the prefab loader and the scene loader; the format is described at the
// top of PrefabLoader.h.
//
// Errors: the first problem found stops the build and is logged as one line naming the file, the
// object path and the field, e.g.
//   Prefabs/Stage/Stage01.prefab.json: Stage01/Bars/Bar2: HorizontalBar.delay: expected a number,
//   got a string
// When the problem lies in a nested prefab, that prefab's own load logs the line (adding which
// file and object nested it) and the outer build fails without a second line.

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace engine {

class Scene;

class TreeReader final : public ReadContext {
public:
    /// `file` names the file in log lines; `resourcePath` (may be empty) is its resource path,
    /// used to detect prefabs that nest themselves.
    TreeReader(std::string file, std::string resourcePath, Scene& scene);
    ~TreeReader() override;
    TreeReader(const TreeReader&) = delete;
    TreeReader& operator=(const TreeReader&) = delete;

    /// Builds one object (and its subtree) under `parent`, or as a root. `defaultName` names it
    /// when the JSON gives no name (a prefab file's root: the file's name); when empty, a plain
    /// object is called "GameObject" and a prefab instance keeps its prefab root's name. Null on
    /// error; what was built stays attached under its root, so DestroyBuiltRoots cleans up.
    GameObject* ReadObject(const nlohmann::json& j, Transform* parent,
                           const std::string& defaultName);

    /// Binds the references requested while reading. Paths are relative to the root for a prefab
    /// ("" is the root itself); for a scene their first name picks the root object.
    bool ResolveReferences(const std::vector<GameObject*>& roots, bool sceneRoots);

    /// Reports a problem not tied to a field (unreadable file, bad JSON).
    void FileError(std::string_view message);
    /// The file's text as a document (comments allowed), or nullopt after reporting where and
    /// why it is not valid JSON.
    std::optional<nlohmann::json> ParseFile(std::string_view text);

    bool failed() const { return failed_; }

    /// True while the prefab at `resourcePath` is being read (further out in a nested load).
    static bool IsLoading(std::string_view resourcePath);
    /// The reader of the file being read right now, or null.
    static TreeReader* Innermost();

    /// Destroys every root object this reader made (after a failed build).
    void DestroyBuiltRoots();

    // ReadContext
    void Error(std::string_view message) override;
    void PushField(std::string_view name) override;
    void PopField() override;
    void RequestRef(std::string path, std::function<bool(GameObject*)> bind) override;

private:
    GameObject* ReadInstance(const nlohmann::json& j, Transform* parent,
                             const std::string& defaultName);
    bool ReadComponent(GameObject* go, const nlohmann::json& j, size_t index);
    bool ReadComponentFields(Component* c, const nlohmann::json& j, bool skipReserved);
    bool ApplyObjectSettings(GameObject* go, const nlohmann::json& j);
    bool ReadTransform(Transform* t, const nlohmann::json& j);
    bool ReadOverride(GameObject* instance, const nlohmann::json& j, size_t index);
    bool ReadChildren(GameObject* go, const nlohmann::json& j);
    bool ReadAddedComponents(GameObject* go, const nlohmann::json& j);

    std::string ObjectPath() const;
    std::string FieldPath() const;
    void Report(const std::string& objectPath, const std::string& fieldPath,
                std::string_view message);

    struct PendingRef {
        std::string path;
        std::function<bool(GameObject*)> bind;
        std::string objectPath;
        std::string fieldPath;
    };

    std::string file_;
    std::string resourcePath_;
    Scene& scene_;
    std::vector<std::string> objectPath_;
    std::vector<std::string> fieldPath_;
    std::vector<PendingRef> refs_;
    std::vector<Ref<GameObject>> builtRoots_;
    std::set<std::pair<const Component*, std::string>> overridden_;
    bool failed_ = false;
};

}  // namespace engine
