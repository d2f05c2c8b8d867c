#pragma once
// UICalls: what the screens ask of the flow controller and the stage. The UI sits below the flow
// controller, so the controller installs these on UIManager when it loads it; a missing one is
// skipped (a screen in a gallery scene without a game).

#include <functional>

#include "game/data/tables/Reward.h"

struct UICalls {
    /// The lobby's play control: GameManager.MoveToFlyReady.
    std::function<void()> moveToFlyReady;
    /// The result screen's controls: GameManager.RegameStage, RetryStage and CharacterReward.
    std::function<void()> regameStage;
    /// `answered(true)` once the retry goes ahead, `answered(false)` when the video was not
    /// watched to the end and the player stays on the result screen.
    std::function<void(std::function<void(bool)> answered)> retryStage;
    std::function<void()> characterReward;
    /// The reward popups closing: GameManager.BoxReward (character popup), NextStage (box popup).
    std::function<void()> boxReward;
    std::function<void()> nextStage;
    /// The debug console's stage buttons: GameManager.PrevStage (NextStage is the one above).
    std::function<void()> prevStage;
    /// The lobby's bathroom control: BathRoomManager.OnEnterBathRoom.
    std::function<void()> enterBathRoom;
    /// GameManager.GetReward: the box at a position of the reward list, granted.
    std::function<Reward(int index)> getReward;
    /// GameManager.CurrentGetCoin and CurrentStageNo.
    std::function<int()> currentGetCoin;
    std::function<int()> currentStageNo;
    /// The current stage's StageClearAction (the result screen of a cleared stage).
    std::function<void()> stageClearAction;
};
