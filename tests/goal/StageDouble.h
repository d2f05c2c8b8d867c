#pragma once
// A stand-in for the stage above the goals, shared by the goal tests.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/goal/Goal.h"
#include "game/goal/GoalObject.h"
#include "game/goal/GoalObjectOwner.h"

namespace goal_test {

using namespace engine;

/// Stands in for the stage: takes the goal objects that register and installs the goal's calls,
/// recording each one with its game time.
class StageDouble final : public Component, public GoalObjectOwner {
public:
    struct GameOver {
        float time;
        int goalParts;  ///< what the stage reads to decide the result
    };
    std::vector<GoalObject*> goalObjects;
    std::vector<std::string> calls;  ///< "progress -1", "gameOver", in call order
    std::vector<GameOver> gameOvers;
    std::vector<float> results;  ///< game times of the result screen
    std::vector<std::pair<GoalEffectType, GameObject*>> effects;
    int stageNo = 1;

    void AddGoalObject(GoalObject* goalObject) override {
        goalObjects.push_back(goalObject);
        if (!goalObject->Goal()) return;
        goalObject->Goal()->calls = {
            .gameOver =
                [this] {
                    calls.push_back("gameOver");
                    int parts = 0;
                    for (GoalObject* g : goalObjects) parts += g->GoalPartCount();
                    gameOvers.push_back({Time::time(), parts});
                },
            .currentStageNo = [this] { return stageNo; },
            .progress = [this](int no) { calls.push_back("progress " + std::to_string(no)); },
            .result =
                [this](bool cleared, int multiplier) {
                    EXPECT_TRUE(cleared);
                    EXPECT_EQ(multiplier, 1);
                    results.push_back(Time::time());
                },
            .effectPlayed = [this](GoalEffectType type,
                                   GameObject* effect) { effects.emplace_back(type, effect); },
        };
    }
};

}  // namespace goal_test
