#pragma once
// A test stage played as a row of the stage table: the prefab file takes the place of table
// stage 3's template before the run loads it, so a scenario plays a small stage of its own with
// the whole game around it. The throws below are the two-bar layout's (tests/game_stage/data/
// Stage_TwoBars and the stages made from it): pixels from the bottom left of the 540 x 960 screen.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/math/Vector2.h"
#include "engine/scene/PrefabLoader.h"

namespace game_test {

/// The table stage the test stages stand in for, and its template's resource path.
constexpr int kTestStageNo = 3;
constexpr const char* kTestStagePath = "Prefabs/Stage/01/Stage_03";

/// TAP TO PLAY in the lobby.
constexpr engine::Vector2 kTestStagePlay{270, 480};
/// The drag from bar 0 whose highest point is bar 1.
constexpr engine::Vector2 kTestStageAimFrom{150, 400};
constexpr engine::Vector2 kTestStageToBarOne{232, 437};

/// Loads `file` (a prefab file) as the test stage; false, with a failed expectation, when it
/// does not load.
inline bool UseTestStage(const std::string& file) {
    auto asset = engine::PrefabLoader::LoadFile(file, kTestStagePath);
    EXPECT_NE(asset, nullptr) << file;
    if (!asset) return false;
    engine::Resources::Add(typeid(engine::GameObject), kTestStagePath, std::move(asset));
    return true;
}

}  // namespace game_test
