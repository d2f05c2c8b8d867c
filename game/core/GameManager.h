#pragma once
// GameManager: the game flow controller. It owns the number of the stage being played, that
// stage's table row and its scene object, the coins and the key picked up in the current attempt
// and the contents of the reward box, and moves the game between the lobby, the aim, the flight,
// the result, the reward popups, the next stage and the bathroom: through UIManager for the
// screens, the Stage for camera moves and resets, AdManager for the ads, AppEventsInit for the
// stage-progress events.
//
// Its start-up (engine settings, the services, the load chain of every manager, the agreement
// gate, the first stage) and its delayed call are here as well. The parts below it that call up
// (the aiming's release, the stage's catches, results and camera arrival, the screens' controls)
// get their calls from here: TrajectoryManager and UIManager when the load chain starts, each
// Stage when it is created.
//
// Stage numbers grow without bound; the table stage played for a number wraps around the stage
// table, so play goes on past the last table stage.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "game/base/SceneSingleton.h"
#include "game/data/tables/Reward.h"
#include "game/data/tables/StageData.h"
#include "game/stage/Stage.h"
#include "game/ui/GameStep.h"

class CharacterController;
class HorizontalBar;

class GameManager : public SceneSingleton<GameManager> {
    RAGSWING_COMPONENT(GameManager, SceneSingleton<GameManager>)
public:
    /// Seconds the box-opening and character-reward popups wait before offering their decline
    /// button.
    static constexpr float NOTHANKS_TIME = 3.0f;
    /// The number of ragdoll body parts.
    static constexpr int RAGDOLL_PARTS_COUNT = 11;
    /// Resource folder of the stage templates.
    static constexpr const char* STAGE_PATH = "Prefabs/Stage/";
    /// Seconds between a rewarded retry's reset and the swing and aim on the saved bar.
    static constexpr float RETRY_SWING_DELAY = 0.02f;
    /// The first stage that opens the bathroom, and every how many stages after it.
    static constexpr int BATHROOM_FIRST_STAGE = 16;
    static constexpr int BATHROOM_STAGE_STEP = 5;

    /// The stage number being played (restored at start-up, at least 1).
    int currentStageNo = 0;
    /// Coins picked up during the current attempt.
    int currentGetCoin = 0;
    /// A key was picked up during the current flight and is not yet banked.
    bool getKey = false;
    /// The bar the character hung on when the key was picked up.
    int getKeyHorizontalBarNo = 0;
    /// Table row of the stage being played.
    StageData currentStageData;
    /// Contents of the reward box being opened; replaced for each box.
    std::vector<Reward> rewardList;
    /// The stage component of the current stage's scene object.
    engine::Ref<Stage> currentStage;

    /// Seconds from the first frame to the start of the load chain (scene data).
    float loadDelay = 0.5f;
    /// Seconds from the end of the load chain to the agreement gate (scene data).
    float agreementDelay = 0.5f;
    /// When 1 or more, the stage number the game starts at instead of the saved one (the command
    /// line's --stage); the save is not changed by it.
    int startStageNo = 0;

    int CurrentStageNo() const { return currentStageNo; }
    int CurrentGetCoin() const { return currentGetCoin; }
    Stage* CurrentStage() const { return currentStage.get(); }
    /// The current stage's character, or null.
    CharacterController* CurrentCharacter() const;

    // ---- Start-up
    void Start() override;
    void Load(std::function<void()> action) override;
    /// Runs once every manager of the load chain has reported.
    void LoadComplete();
    /// Calls `action` once after `time` seconds of game time, unless the returned routine is
    /// stopped (StopCoroutine) or `owner` is destroyed first. Passing the asking component as the
    /// owner keeps a reloaded stage from running actions of objects that are gone.
    engine::CoroutineHandle Delay(float time, std::function<void()> action,
                                  const engine::Component* owner);
    /// Starts the second attribution service with its app token.
    void InitAttribution(const std::string& appToken);

    // ---- The flow
    /// The table stage played for stage number `stageNo` of a table of `maxStageCount` stages:
    /// ((stageNo - 1) mod maxStageCount) + 1; 0 when the table is empty.
    static int TableStageNo(int stageNo, int maxStageCount);
    /// Loads the stage for `currentStageNo` into the lobby. With no table row or template for it
    /// the game stays on the loading screen, which says so (logged once per load).
    void LoadStage();
    void Lobby();
    /// The lobby's play control, and the stage after a catch: the camera glides to the aim.
    void MoveToFlyReady();
    /// The camera reached the aiming view: the aim listens to the finger.
    void FlyReady();
    /// The aim was released: the launch and the flight camera.
    void FlyStart();
    /// A bar's entry asks to take the flying character; true when the stage took it.
    bool HorizontalBarEnter(HorizontalBar* horizontalBar, float delay);
    void GetCoin();
    void GetKey();
    /// The stage's flight ended, in a goal or not.
    void Result(bool goal);
    /// Back to the lobby for a new attempt from the first bar, after an interstitial.
    void RegameStage();
    /// After a rewarded video, a new attempt from the last bar reached. `answered` (optional) is
    /// told whether the retry goes ahead (false: the video was not watched to the end).
    void RetryStage(std::function<void(bool)> answered = {});
    /// A new attempt from the current stage's saved bar: the camera at that bar's aiming view at
    /// once, the swing and the aim RETRY_SWING_DELAY later (the retry, and a stage reloaded by
    /// the designers' watch).
    void ContinueFromSavedBar();
    void CharacterReward();
    void BoxReward();
    /// Grants the reward-box entry at `index` and returns it.
    Reward GetReward(int index);
    /// After a rewarded video, the character `index` becomes owned and current; `callback` says
    /// whether it did.
    void GetADCharacter(int index, std::function<void(bool)> callback);
    void NextStage();
    void PrevStage();
    /// The stage-progress analytics event "StageRecord2"; `paraemter` is the result of Result.
    void LogStageEvent(GameStep gameStep, std::optional<bool> paraemter = std::nullopt);

    static void Reflect(engine::TypeBuilder<GameManager>& t);

    /// Which managers have reported, in report order (start-up logging and tests).
    const std::vector<std::string>& loadReports() const { return loadReports_; }
    bool loadCompleted() const { return loadCompleted_; }

protected:
    bool Init() override;

private:
    void Continuation();
    /// Resets the per-attempt pickups.
    void Clear();
    /// Hands the aiming, the screens and the ad pacing their calls up to here.
    void InstallCalls();
    /// Hands a new stage its calls up to here.
    void InstallStageCalls(Stage& stage);
    /// The attempt that just ended, for the run report.
    void ReportAttempt(bool goal);
    /// Stays on the loading screen with `message` (logged as an error).
    void StayOnLoading(const std::string& message);
    int CurrentHorizontalNumber() const;
    std::vector<std::string> loadReports_;
    bool loadCompleted_ = false;
};
