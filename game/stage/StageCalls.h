#pragma once
// StageCalls: what a stage asks of the flow controller and the screens above it. The stage sits
// below them, so the flow controller installs these when it creates the stage; a missing one is
// skipped (a stage in a test scene without a game).

#include <functional>

#include "game/goal/GoalEffectType.h"

namespace engine {
class GameObject;
}
class HorizontalBar;

struct StageCalls {
    /// GameManager.MoveToFlyReady: the character took a new bar and has settled.
    std::function<void()> moveToFlyReady;
    /// GameManager.FlyReady: the camera has reached the current bar's aiming view.
    std::function<void()> flyReady;
    /// GameManager.Result: the flight ended, in a goal or not.
    std::function<void(bool goal)> result;
    /// GameManager.HorizontalBarEnter: a bar's entry asks to take the flying character (the bar
    /// and its delay before the aim, seconds); true when the stage took it.
    std::function<bool(HorizontalBar* horizontalBar, float delay)> horizontalBarEnter;
    /// GameManager.GetCoin and GetKey: the coins and keys among the stage's objects were taken.
    std::function<void()> getCoin;
    std::function<void()> getKey;
    /// GameManager.CurrentStageNo (counting from 1), for the goals' choice of effect.
    std::function<int()> currentStageNo;
    /// The stage progress bar's Progress with a bar number (-1: the goal).
    std::function<void(int barNo)> progress;
    /// The result screen of a cleared stage with the goal's coin multiplier.
    std::function<void(bool cleared, int multiplier)> resultScreen;
    /// The hand-off of a goal's chosen effect and the effect object it switched on.
    std::function<void(GoalEffectType chosen, engine::GameObject* effectObject)> effectPlayed;
    /// The score board's screen (SetUIStep with ScoreBoard), shown while the board runs.
    std::function<void()> scoreBoardScreen;
};
