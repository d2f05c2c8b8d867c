#pragma once

// A fixture for tests that load the game's shipped assets: the source tree's assets folder and its
// Resources root, the prefab, scene and sprite loaders, a runtime to load into, and the warnings
// and errors logged meanwhile for the test to assert on. Tear-down unloads every resource and
// clears the assets folder again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Paths.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/ui/Sprite.h"
#include "tests/base/LogCapture.h"

namespace engine::test {

class ShippedAssets : public testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path assets = std::filesystem::path(RAGSWING_SOURCE_DIR) / "assets";
        Paths::SetAssetsDir(assets);
        Resources::SetRoot((assets / "Resources").string());
        RegisterSceneLoaders();
        ui::Sprite::RegisterLoader();
    }
    void TearDown() override {
        Resources::UnloadAll();
        Paths::SetAssetsDir({});
    }

    /// The text of every message logged at `level` or above since the test began, in order.
    std::vector<std::string> Logged(LogLevel level) const {
        std::vector<std::string> texts;
        for (const LogCapture::Entry& e : log_.Entries())
            if (e.level >= level) texts.push_back(e.text);
        return texts;
    }

    Runtime runtime_;

private:
    LogCapture log_{Log::GetLevel()};  // collects at the level the run already logs at
};

}  // namespace engine::test
