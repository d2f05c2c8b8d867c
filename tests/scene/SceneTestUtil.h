#pragma once
// Shared set-up for the scene tests: prefab files written to a fresh resources folder, and a JSON
// comparison that tolerates float rounding.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/scene/PrefabLoader.h"
#include "tests/base/TestDir.h"

namespace scene_test {

/// A resources folder of its own for each test; the cache starts and ends empty.
class PrefabFolder : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterSceneLoaders();
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(dir_.path().string());
    }
    void TearDown() override {
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot({});
    }
    /// Writes `<resourcePath>.prefab.json` below the folder.
    void Prefab(const std::string& resourcePath, const std::string& json) {
        std::filesystem::path file = dir_ / (resourcePath + ".prefab.json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
    engine::test::TestDir dir_;
};

/// The object at a path below `root` ("" is root itself), or null.
inline engine::GameObject* At(engine::GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    engine::Transform* t = path.empty() ? root->transform() : root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

/// Equal JSON, numbers within `tolerance`.
inline bool JsonNear(const nlohmann::json& a, const nlohmann::json& b, double tolerance = 1e-3) {
    if (a.is_number() && b.is_number())
        return std::fabs(a.get<double>() - b.get<double>()) <= tolerance;
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!JsonNear(a[i], b[i], tolerance)) return false;
        return true;
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !JsonNear(*it, b[it.key()], tolerance)) return false;
        return true;
    }
    return a == b;
}

}  // namespace scene_test
