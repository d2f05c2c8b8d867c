// The shop's art as the game loads it: every bar skin, trail and effect template the shipped
// tables name loads through Resources with the component that draws it, and every shop, bathroom
// and stage picture decodes as a sprite, all without an error logged on the way (a material whose
// texture is missing still loads, so the log is the only sign of it).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/data/ResourceManager.h"
#include "game/data/tables/CSVReader.h"
#include "game/data/tables/DataManager.h"
#include "tests/base/ShippedAssets.h"

using namespace engine;

namespace {

class ShopArtTest : public test::ShippedAssets {
protected:
    // The base SetUp is hidden by this override and has to be called by hand, before the tables
    // are loaded.
    void SetUp() override {
        ShippedAssets::SetUp();
        data_ = DataManager::instance();
        // The callback does nothing. The tests read the tables straight after this call, so they
        // need Load to have finished by the time it returns.
        data_->Load([] {});
    }

    DataManager* data_ = nullptr;
};

TEST_F(ShopArtTest, EveryNamedSkinTrailAndEffectLoadsWithWhatDrawsIt) {
    // Without this check an empty table would skip the loop and the test would pass having loaded
    // nothing.
    ASSERT_GT(data_->HorizontalbarCount(), 0);
    // The loop index is used as the bar number, so the numbers must run from 0 without a gap. A
    // gap would give a blank record and log an error, which the last check of the test catches.
    // The trail loop works the same way.
    for (int no = 0; no < data_->HorizontalbarCount(); ++no) {
        const std::string path =
            ResourceManager::HORIZONTAL_BAR_PATH + data_->GetHorizontalBarData(no).prefabName;
        GameObject* root = Resources::LoadPrefabRoot(path);
        ASSERT_NE(root, nullptr) << path;
        EXPECT_FALSE(root->GetComponentsInChildren<MeshRenderer>(true).empty()) << path;
    }
    ASSERT_GT(data_->TrailEffectCount(), 0);
    for (int no = 0; no < data_->TrailEffectCount(); ++no) {
        const TrailEffectData& row = data_->GetTrailEffectData(no);
        for (const std::string& name : row.trailDatas) {
            // NONE marks a body part without a trail or effect, so there is no prefab to look for.
            if (name == "NONE") continue;
            const std::string path = "Prefabs/Effect/TrailEffect/Trail/" + name;
            EXPECT_NE(Resources::Load<TrailRenderer>(path), nullptr) << path;
        }
        for (const std::string& name : row.effectDatas) {
            if (name == "NONE") continue;
            const std::string path = "Prefabs/Effect/TrailEffect/Effect/" + name;
            EXPECT_NE(Resources::Load<ParticleSystem>(path), nullptr) << path;
        }
    }
    EXPECT_EQ(Logged(LogLevel::Error), std::vector<std::string>{});
}

TEST_F(ShopArtTest, EveryNamedShopBathroomAndStagePictureDecodes) {
    // The paths are gathered first and loaded afterwards, so their total can be checked before any
    // picture is decoded.
    std::vector<std::string> paths;
    for (int no = 0; no < data_->HorizontalbarCount(); ++no) {
        paths.push_back(ResourceManager::HORIZONTAL_BAR_IMAGE_PATH +
                        data_->GetHorizontalBarData(no).imageName);
    }
    for (int no = 0; no < data_->TrailEffectCount(); ++no) {
        paths.push_back(ResourceManager::TRAIL_IMAGE_PATH +
                        data_->GetTrailEffectData(no).imageName);
    }
    for (int no = 0; no < data_->CharacterCount(); ++no) {
        paths.push_back(ResourceManager::CHARACTER_IMAGE_PATH +
                        data_->GetCharacterData(no).imageName);
    }
    for (int kind = 0; kind < BATHROOM_ITEM_TYPE_COUNT; ++kind) {
        const auto type = static_cast<BathRoomItemType>(kind);
        // Bathroom items and stages are numbered from 1, so these loops include the count itself.
        // Bars, trails and characters start at 0.
        for (int no = 1; no <= data_->GetBathRoomItemCount(type); ++no) {
            paths.push_back(ResourceManager::BATHROOM_IMAGE_PATH +
                            data_->GetBathRoomItemData(type, no).imageName);
        }
    }
    for (int no = 1; no <= data_->MaxStageCount(); ++no) {
        paths.push_back("Sprites/UI/Stage/" + data_->GetStageInfo(no).imageName);
    }
    // A floor on the total keeps the test from passing on tables that came out empty or much too
    // short.
    ASSERT_GT(paths.size(), 60u);
    for (const std::string& path : paths) {
        const ui::Sprite* sprite = Resources::Load<ui::Sprite>(path);
        // A missing sprite ends the test here, because the next line reads its size through the
        // pointer.
        ASSERT_NE(sprite, nullptr) << path;
        EXPECT_GE(sprite->rect().width, 64) << path;
    }
    EXPECT_EQ(Logged(LogLevel::Error), std::vector<std::string>{});
}

}  // namespace
