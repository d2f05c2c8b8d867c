// The shipped stages teach every hazard and object the game has: the component classes used by
// the stage prefabs of the stage table (their nested kit prefabs included) must cover the table
// below. A class with no stage is a feature the player never meets; the test names it.
//
// The table is shared by the stage world's parts: each part lists its own classes.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "tests/game_stage/GameRun.h"
#include "tests/stage_prefabs/StageTable.h"

namespace {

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
    // The interactive objects.
    {"Trampoline", "a trampoline"},
    {"Cannon", "a cannon"},
    {"Coin", "a coin"},
    {"Key", "the key"},
    {"MoveObject", "an object gliding on its own (the coin on a cloud)"},
    {"TouchActionBreak", "loose blocks that tumble at a touch"},
    {"TouchActionParticle", "a bush that bursts into petals at a touch"},
    {"BreakableWindow", "a window that shatters"},
    // The shows of a clear.
    {"ClearActionDrop", "crates that drop"},
    {"ClearActionGo", "a cart that drives off"},
    {"ClearActionMove", "a flag hoisted"},
    {"ClearActionOn", "confetti shown"},
    {"ClearActionParabola", "a firework shot"},
    {"ClearActionRotate", "a gate that swings open"},
    {"ClearActionStepManager", "a show one after another"},
    {"ClearActionMultiStart", "a show all at once"},
};

void CollectClasses(const GameObject& go, std::set<std::string>& out) {
    for (const Component* c : go.components()) out.insert(c->GetType().name);
    for (const Transform* child : go.transform()->children())
        CollectClasses(*child->gameObject(), out);
}

TEST(StageClasses, EveryRequiredClassAppearsInAShippedStage) {
    game_test::GameRun::PrepareProcess();
    Runtime runtime;
    const std::vector<stage_table::StageCase> stages = stage_table::StageCases();
    ASSERT_FALSE(stages.empty()) << "no stage table";
    std::set<std::string> used;
    for (const stage_table::StageCase& s : stages) {
        const GameObject* stage = Resources::LoadPrefabRoot("Prefabs/Stage/" + s.path);
        ASSERT_NE(stage, nullptr) << "Prefabs/Stage/" << s.path;
        CollectClasses(*stage, used);
    }
    for (const RequiredClass& required : kRequired)
        EXPECT_TRUE(used.count(required.name))
            << required.name << " (" << required.what << ") is in no shipped stage";
}

}  // namespace
