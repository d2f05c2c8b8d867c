// Prefab and scene files as the loaders read them. A prefab that loads is written back and
// loaded again (the writer promises the same tree), then copied live into a scene that runs a
// few frames; a scene that loads runs a few frames. Nested prefabs and asset references resolve
// in tests/data, whose prefabs use the scene tests' components.

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/PrefabWriter.h"
#include "engine/scene/SceneLoader.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/TargetList.h"

namespace fuzz {
namespace {

// Frames a loaded tree runs: enough for Awake, Start and an Update.
constexpr int kFrames = 2;

void UseTestResources() {
    static const bool ready = [] {
        engine::RegisterSceneLoaders();
        engine::Resources::SetRoot(RAGSWING_SOURCE_DIR "/tests/data");
        return true;
    }();
    (void)ready;
}

// The same tree as JSON, numbers within float rounding. A rotation is written as Euler angles
// read back from a quaternion, so it is compared as the rotation it stands for: near a gimbal
// lock two quite different triples are one rotation.
bool SameTree(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-4 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!SameTree(a[i], b[i])) return false;
        }
        return true;
    }
    if (!a.is_object()) return a == b;
    for (auto it = a.begin(); it != a.end(); ++it) {
        const auto other = b.find(it.key());
        if (other == b.end()) return false;
        if (it.key() == "rotation" && it->is_array() && it->size() == 3) {
            auto rotation = [](const nlohmann::json& e) {
                return engine::Quaternion::Euler(e[0].get<float>(), e[1].get<float>(),
                                                 e[2].get<float>());
            };
            if (std::fabs(engine::Quaternion::Dot(rotation(*it), rotation(*other))) < 1 - 1e-5f) {
                return false;
            }
        } else if (!SameTree(*it, *other)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void RunPrefab(std::string_view input) {
    UseTestResources();
    engine::Runtime runtime;
    {
        std::unique_ptr<engine::PrefabAsset> prefab =
            engine::PrefabLoader::LoadText(input, "fuzz.prefab.json");
        if (prefab && prefab->root()) {
            const nlohmann::json written = engine::PrefabWriter::WriteObject(prefab->root());
            std::unique_ptr<engine::PrefabAsset> again =
                engine::PrefabLoader::LoadText(written.dump(), "fuzz-written.prefab.json");
            FUZZ_CHECK(again && again->root());
            FUZZ_CHECK(SameTree(engine::PrefabWriter::WriteObject(again->root()), written));
            engine::Instantiate(prefab->root());
            runtime.RunFrames(kFrames);
        }
    }
    engine::Resources::UnloadAll();
}

void RunScene(std::string_view input) {
    UseTestResources();
    engine::Runtime runtime;
    if (engine::SceneLoader::LoadText(input, "fuzz.scene.json")) {
        engine::PrefabWriter::WriteScene(runtime.scene().rootObjects());
        runtime.RunFrames(kFrames);
    }
    engine::Resources::UnloadAll();
}

}  // namespace fuzz
