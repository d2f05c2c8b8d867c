// The shipped stages teach every hazard and object the game has: the component classes used by
// the stage prefabs of the stage table (their nested kit prefabs included) must cover the table
// below. A class with no stage is a feature the player never meets; the test names it.
//
// The table is shared by the stage world's parts: each part lists its own classes.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/data/tables/CSVReaderParser.h"
#include "game/data/tables/DataManagerTables.h"
#include "tests/game_stage/GameRun.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

struct RequiredClass {
    const char* name;  ///< the component type's name, as prefabs spell it
    const char* what;  ///< what the player meets, for the failure message
};

/// The classes some shipped stage must use.
const RequiredClass kRequired[] = {
    // The hazards.
    {"Spike", "a standing spike"},
    {"Obstacle_Spike", "a moving, turning spike"},
    {"FireBall", "a hanging fireball"},
    {"Obstacle_FireBall", "a fireball lane"},
    {"Obstacle_FireballCircle", "a circling fireball"},
    {"Train", "a train that shoves"},
    {"Obstacle_MoveDirection", "a moving wall"},
    {"Obstacle_MoveDirectionGroup", "a group moving as one (the swaying bridge)"},
    {"Obstacle_MovePosition", "a block sliding between two points"},
    {"Obstacle_MovePositionCircle", "a block going round"},
    {"Obstacle_Falling", "falling crates"},
    {"Obstacle", "a plain solid obstacle (the bridge's planks)"},
    {"OutRegion", "the out-of-bounds region"},
    {"Water", "water that splashes"},
    {"StageObject_Wall", "a wall that collapses"},
};

/// The prefab path of every stage of the stage table, read as the game reads it.
std::vector<std::string> StagePaths() {
    const fs::path file =
        fs::path(RAGSWING_SOURCE_DIR) / "assets/StreamingAssets/Table/Table_Stage.csv";
    csv::ReadStatus status{};
    const auto text = csv::ReadFileText(file, status);
    if (!text) return {};
    const CsvTable table = csv::ParseData(text->text);
    DataTables tables;
    tables.LoadStage(&table, {});
    std::vector<std::string> paths;
    for (const auto& [no, data] : tables.stageDictionary) paths.push_back(data.prefabName);
    return paths;
}

void CollectClasses(const GameObject& go, std::set<std::string>& out) {
    for (const Component* c : go.components()) out.insert(c->GetType().name);
    for (const Transform* child : go.transform()->children())
        CollectClasses(*child->gameObject(), out);
}

TEST(StageClasses, EveryRequiredClassAppearsInAShippedStage) {
    game_test::GameRun::PrepareProcess();
    Runtime runtime;
    const std::vector<std::string> paths = StagePaths();
    ASSERT_FALSE(paths.empty()) << "no stage table";
    std::set<std::string> used;
    for (const std::string& path : paths) {
        const GameObject* stage = Resources::LoadPrefabRoot("Prefabs/Stage/" + path);
        ASSERT_NE(stage, nullptr) << "Prefabs/Stage/" << path;
        CollectClasses(*stage, used);
    }
    for (const RequiredClass& required : kRequired)
        EXPECT_TRUE(used.count(required.name))
            << required.name << " (" << required.what << ") is in no shipped stage";
}

}  // namespace
