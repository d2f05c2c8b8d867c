/*
 * Loads a scene in stages so that a bad file changes nothing: find and read the text, check its
 * outer shape, build the objects asleep, resolve the references between them, and only then unload
 * the old objects and wake the new ones. TreeReader does the building and keeps the failure state
 * and the list of built roots used for the cleanup. The order matters, since nothing after the
 * unload can be taken back.
 */
#include "engine/scene/SceneLoader.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/core/Scene.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/TreeReader.h"

namespace engine {

bool SceneLoader::LoadText(std::string_view text, const std::string& fileName, bool unloadCurrent) {
    Scene* scene = Scene::Active();
    if (!scene) {
        Log::Error("{}: no running scene to load into", fileName);
        return false;
    }
    TreeReader reader(fileName, {}, *scene);
    std::optional<nlohmann::json> doc = reader.ParseFile(text);
    if (!doc) return false;
    nlohmann::json& j = *doc;
    const nlohmann::json* list = &j;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "objects") {
                reader.FileError("unknown field \"" + it.key() + "\" of a scene");
                return false;
            }
        if (!j.contains("objects") || !j["objects"].is_array()) {
            reader.FileError("a scene needs \"objects\": a list of objects");
            return false;
        }
        list = &j["objects"];
    } else if (!j.is_array()) {
        reader.FileError("a scene holds {\"objects\": [...]} or a list of objects");
        return false;
    }

    // Built without waking, so a failure leaves nothing behind and no hook has run.
    std::vector<GameObject*> roots;
    for (const nlohmann::json& o : *list) {
        GameObject* root = reader.ReadObject(o, nullptr, {});
        // A null root means the reader has already met a problem; failed() catches it below.
        if (!root) break;
        roots.push_back(root);
    }
    if (reader.failed() || !reader.ResolveReferences(roots, true)) {
        reader.DestroyBuiltRoots();
        return false;
    }
    if (unloadCurrent) {
        // The new roots are already in the scene: keep them through the unload.
        std::vector<bool> kept;
        // Each root's own flag is saved first and put back afterwards, so the protection lasts
        // only for the unload.
        for (GameObject* root : roots) {
            kept.push_back(root->dontDestroyOnLoad());
            root->SetDontDestroyOnLoad(true);
        }
        scene->UnloadAllExceptPersistent();
        for (size_t i = 0; i < roots.size(); ++i) roots[i]->SetDontDestroyOnLoad(kept[i]);
    }
    // Woken root by root, in file order; an Awake may destroy objects, hence the weak handles.
    std::vector<Ref<GameObject>> alive(roots.begin(), roots.end());
    for (Ref<GameObject>& root : alive)
        if (GameObject* go = root.get()) scene->Wake(go);
    return true;
}

bool SceneLoader::Load(const std::string& path, bool unloadCurrent) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path file = path;
    // The path as given wins over the assets folder. If neither names a file, the given path is
    // kept for ReadFile to try. The error_code overloads keep a file system error from throwing.
    if (!fs::is_regular_file(file, ec) && file.is_relative() &&
        fs::is_regular_file(Paths::AssetsDir() / file, ec))
        file = Paths::AssetsDir() / file;
    std::optional<std::string> text = Paths::ReadFile(file);
    if (!text) {
        Log::Error("{}: cannot read the scene file", path);
        return false;
    }
    return LoadText(*text, path, unloadCurrent);
}

}  // namespace engine
