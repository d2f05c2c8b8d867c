// The stage objects and clear actions the shipped stages use: every class of the interactive
// objects and of the clear shows appears in at least one stage of the table, so none ships
// untried; and every stage that has objects of the kit lists them among its stage objects
// (an object left out of the list is never copied for an attempt and so never plays).

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/scene/PrefabLoader.h"
#include "game/data/tables/CSVReaderParser.h"
#include "game/data/tables/DataManagerTables.h"
#include "game/stage/Stage.h"
#include "tests/game_stage/GameRun.h"

namespace {

using namespace engine;

/// The classes a shipped stage must use somewhere.
const char* const kStageObjectClasses[] = {
    "Trampoline", "Cannon", "Coin", "Key", "MoveObject", "TouchActionBreak",
    "TouchActionParticle", "BreakableWindow", "ClearActionDrop", "ClearActionGo",
    "ClearActionMove", "ClearActionOn", "ClearActionParabola", "ClearActionRotate",
    "ClearActionStepManager", "ClearActionMultiStart",
};

/// Prefab path (below "Prefabs/Stage/") of every stage of the table, by stage number.
std::map<int, std::string> StagePaths() {
    csv::ReadStatus status{};
    const auto text = csv::ReadFileText(
        std::string(RAGSWING_SOURCE_DIR) + "/assets/StreamingAssets/Table/Table_Stage.csv", status);
    if (!text) return {};
    const CsvTable table = csv::ParseData(text->text);
    DataTables tables;
    tables.LoadStage(&table, {});
    std::map<int, std::string> paths;
    for (const auto& [no, data] : tables.stageDictionary) paths[no] = data.prefabName;
    return paths;
}

void CollectTypes(const GameObject* go, std::set<std::string>& types) {
    for (const Component* c : go->components()) types.insert(c->GetType().name);
    for (const Transform* child : go->transform()->children()) CollectTypes(child->gameObject(), types);
}

TEST(StageObjectClasses, EveryClassIsPlayedInSomeShippedStageAndListedByItsStage) {
    game_test::GameRun::PrepareProcess();
    const auto paths = StagePaths();
    ASSERT_FALSE(paths.empty());
    std::set<std::string> used;
    for (const auto& [no, path] : paths) {
        SCOPED_TRACE("stage " + std::to_string(no));
        const GameObject* root = Resources::LoadPrefabRoot("Prefabs/Stage/" + path);
        ASSERT_NE(root, nullptr) << path;
        CollectTypes(root, used);
        // Each top-level stage object of the kit (an object of the StageObjects group) is in the
        // stage's list; clear actions inside a show are started by the show itself.
        const Stage* stage = root->GetComponent<Stage>();
        ASSERT_NE(stage, nullptr);
        std::set<const GameObject*> listed;
        for (const auto& object : stage->stageObjects)
            if (object) listed.insert(object->gameObject());
        const Transform* group = root->transform()->Find("StageObjects");
        if (!group) continue;
        for (const StageObject* object : group->gameObject()->GetComponentsInChildren<StageObject>(true)) {
            bool inside = false;  // started by a stage object above it (a show)
            for (const Transform* up = object->transform()->parent(); up && up != group; up = up->parent())
                inside = inside || up->gameObject()->GetComponent<StageObject>() != nullptr;
            if (inside) continue;
            EXPECT_TRUE(listed.contains(object->gameObject()))
                << path << ": " << object->gameObject()->name() << " is not in its stage's list";
        }
    }
    for (const char* name : kStageObjectClasses)
        EXPECT_TRUE(used.contains(name)) << name << " is in no shipped stage";
}

}  // namespace
