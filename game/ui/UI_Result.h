#pragma once
// UI_Result: the step at the end of an attempt. A cleared stage shows the coins won, the control
// that takes them and goes on to the rewards, and the offer to multiply them by 3, 4 or 5 after a
// rewarded video; a failed one offers a new attempt from the first bar (regame) or, after a
// rewarded video, from the last bar reached (retry), and goes back to the lobby by itself after
// AUTO_REGAME_TIME seconds.
//
// The first tap on any action hides all of the screen's actions until its answer comes: coins are
// paid once and the flow goes on once per clear, however fast the taps. A retry whose video was
// not watched to the end brings the failure's actions back (and its automatic regame).

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UI_Step.h"

class UI_Result : public UI_Step {
    RAGSWING_COMPONENT(UI_Result, UI_Step)
public:
    /// Seconds on the failure screen before the automatic regame.
    static constexpr float AUTO_REGAME_TIME = 6.0f;

    /// Celebration particles of a clear, the clear panel and the failure panel (scene data; the
    /// particles may be empty).
    engine::Ref<engine::GameObject> particle;
    engine::Ref<engine::GameObject> clearObject;
    engine::Ref<engine::GameObject> failObject;
    /// Take the coins and go on (clear); back to the lobby (failure); continue from the last bar
    /// after a rewarded video (failure). Scene data.
    engine::Ref<engine::ui::Button> clearNextButton;
    engine::Ref<engine::ui::Button> failRegameButton;
    engine::Ref<engine::ui::Button> failRetryButton;
    /// The coins won (scene data).
    engine::Ref<engine::ui::Text> scoreBoardGold;
    /// Multiply the coins by 3, 4 or 5 after a rewarded video; at most one is shown (scene data).
    engine::Ref<engine::ui::Button> x3AdButton;
    engine::Ref<engine::ui::Button> x4AdButton;
    engine::Ref<engine::ui::Button> x5AdButton;
    /// Never shown: where the fly coins of a multiplied reward start (scene data).
    engine::Ref<engine::ui::Button> adNextButton;
    /// Coins won in this clear, the goal's multiplier included.
    int getCoin = 0;
    /// The pending automatic regame after a failure (hosted here: it ends when the screen hides).
    engine::CoroutineHandle pendingRoutine;

    /// [0] cleared; [1] the goal's coin multiplier when cleared.
    void OnEnter(const UIParameters& parameters) override;
    /// What the three controls do.
    void OnClearNext();
    void OnFailRegame();
    void OnFailRetry();
    /// The multiplied reward: `multiplier` times the coins after the "RewardX{N}" video.
    void OnRewardX(int multiplier);

    /// Seconds after the fly coins of a multiplied reward set off before the rewards follow, and
    /// each coin's share of it.
    static constexpr float REWARD_WAIT_TIME = 2.0f;
    static constexpr float FLY_COIN_STEP = 0.02f;
    /// Coins one fly coin stands for.
    static constexpr int COINS_PER_FLY_COIN = 100;

    void Awake() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<UI_Result>& t);

private:
    void StopPendingRoutine();
    void HideParticle();
    /// Hides every action of the screen (the first tap's answer is pending).
    void HideActions();
    /// Starts the automatic regame of a failure.
    void StartAutoRegame();
    /// The clear's coins are paid (or being paid): no action pays again.
    bool paid_ = false;
    /// An answer is pending: the actions are hidden and taps do nothing.
    bool answering_ = false;
};
