#include "engine/scene/PrefabLoader.h"

#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/base/Paths.h"
#include "engine/core/Scene.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Rotator.h"
#include "engine/scene/TreeReader.h"

namespace engine {

namespace {

std::string StemOf(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (const char* ext : {".prefab.json", ".json"})
        if (name.size() > std::strlen(ext) && name.ends_with(ext)) {
            name.resize(name.size() - std::strlen(ext));
            break;
        }
    return name;
}

std::unique_ptr<PrefabAsset> Build(std::string_view text, const std::string& fileName,
                                   const std::string& resourcePath) {
    TreeReader reader(fileName, resourcePath, Scene::Assets());
    std::optional<nlohmann::json> doc = reader.ParseFile(text);
    if (!doc) return nullptr;
    const nlohmann::json& j = *doc;
    if (!j.is_object()) {
        reader.FileError("a prefab file holds one object");
        return nullptr;
    }
    GameObject* root = reader.ReadObject(j, nullptr, StemOf(fileName));
    if (!root || !reader.ResolveReferences({root}, false)) {
        reader.DestroyBuiltRoots();
        return nullptr;
    }
    return std::make_unique<PrefabAsset>(root);
}

}  // namespace

std::unique_ptr<PrefabAsset> PrefabLoader::LoadFile(const std::string& filePath,
                                                    const std::string& resourcePath) {
    const std::string fileName = resourcePath.empty() ? filePath : resourcePath + ".prefab.json";
    // Nested instances are checked for cycles where they are read; this catches an asset
    // reference ({"asset": ...}) to a prefab still being read, which would recurse forever.
    if (!resourcePath.empty() && TreeReader::IsLoading(resourcePath)) {
        if (TreeReader* outer = TreeReader::Innermost())
            outer->Error("\"" + resourcePath +
                         "\" is still being loaded: a prefab cannot refer to itself, or to a "
                         "prefab that nests it, as an asset");
        return nullptr;
    }
    std::optional<std::string> text = Paths::ReadFile(filePath);
    if (!text) {
        TreeReader(fileName, resourcePath, Scene::Assets()).FileError("cannot read the file");
        return nullptr;
    }
    return Build(*text, fileName, resourcePath);
}

std::unique_ptr<PrefabAsset> PrefabLoader::LoadText(std::string_view text,
                                                    const std::string& fileName) {
    return Build(text, fileName, {});
}

namespace {
void RegisterPrefabLoader() {
    Resources::RegisterLoader(std::type_index(typeid(GameObject)), {".prefab.json"},
                              [](const std::string& filePath,
                                 const std::string& resourcePath) -> std::unique_ptr<Object> {
                                  return PrefabLoader::LoadFile(filePath, resourcePath);
                              });
}
// Any program that links the prefab loader can load prefabs without further set-up; the layer
// names still wait for RegisterSceneLoaders, once the assets folder is known.
[[maybe_unused]] const bool g_prefabLoaderRegistered = (RegisterPrefabLoader(), true);
}  // namespace

void RegisterSceneLoaders() {
    RegisterPrefabLoader();
    // The demo component lives in this library; touching its type keeps its registration linked.
    (void)Rotator::StaticType();
    std::error_code ec;
    if (std::filesystem::is_regular_file(LayerNames::ProjectFile(), ec))
        LayerNames::LoadFile(LayerNames::ProjectFile());
}

}  // namespace engine
