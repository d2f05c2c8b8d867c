// The stage objects each stage plays: every top-level object of its StageObjects group is in the
// stage's list of stage objects (an object left out is never copied for an attempt and so never
// plays); objects inside a show, or the pane inside a window, go with the object that holds them.
// Which classes the stages must use at all is StageClassesTest's table.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "game/stage/Stage.h"
#include "tests/game_stage/GameRun.h"
#include "tests/stage_prefabs/StageTable.h"

namespace {

using namespace engine;

TEST(StageObjects, EveryStageListsEachOfItsTopLevelObjects) {
    game_test::GameRun::PrepareProcess();
    const auto stages = stage_table::StageCases();
    ASSERT_FALSE(stages.empty());
    for (const stage_table::StageCase& s : stages) {
        SCOPED_TRACE("stage " + std::to_string(s.no));
        const GameObject* root = Resources::LoadPrefabRoot("Prefabs/Stage/" + s.path);
        ASSERT_NE(root, nullptr) << s.path;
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
                << s.path << ": " << object->gameObject()->name() << " is not in its stage's list";
        }
    }
}

}  // namespace
