/*
 * Runs the game's flow as a chain of short steps, most of them started by callbacks from the
 * screens, the aiming and the stage. Start leads through Load, LoadComplete and Continuation to
 * the first LoadStage; from there an attempt goes through Lobby, MoveToFlyReady, FlyReady,
 * FlyStart and Result, and then to a retry, a replay or the rewards and NextStage. The steps share
 * currentStageNo, currentStage and the attempt's coin and key fields. Callbacks that can arrive
 * late hold a Ref to the controller and check it before use.
 */
#include "game/core/GameManager.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/RunReport.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/EventLog.h"
#include "game/base/Delay.h"
#include "game/base/InputManager.h"
#include "game/bathroom/BathRoomManager.h"
#include "game/character/CharacterController.h"
#include "game/character/HorizontalBar.h"
#include "game/data/ResourceManager.h"
#include "game/data/save/UserDataManager.h"
#include "game/data/tables/CSVReader.h"
#include "game/data/tables/DataManager.h"
#include "game/flight/CameraFollow.h"
#include "game/flight/CameraMove.h"
#include "game/flight/TrajectoryManager.h"
#include "game/goal/EffectManager.h"
#include "game/services/AdManager.h"
#include "game/services/AdMediationBridge.h"
#include "game/services/AppEventsInit.h"
#include "game/services/VKBannerAds.h"
#include "game/stage/SkyboxManager.h"
#include "game/stage/Stage.h"
#include "game/ui/UIManager.h"

RAGSWING_REGISTER_COMPONENT(GameManager)

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
    t.Field("loadDelay", &GameManager::loadDelay)
        .Field("agreementDelay", &GameManager::agreementDelay)
        .Method("NextStage", &GameManager::NextStage)
        .Method("PrevStage", &GameManager::PrevStage);
}

namespace Log = engine::Log;

bool GameManager::Init() {
    // When the base class refuses this instance, none of the engine settings or service starts
    // below are applied.
    if (!SceneSingleton::Init()) return false;
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetNeverSleep(true);
    const engine::Settings& settings = engine::Settings::Get();
    // The first attribution service: initialised with its developer key and the app's id, then
    // started after the second one.
    engine::EventLog::Append("attribution",
                             {{"service", "first"},
                              {"event", "init"},
                              {"appId", engine::DeviceInfo::Get().bundleId},
                              {"hasDevKey", !settings.GetString("attributionDevKey").empty()}});
    // Must stay between the first service's init and start events, since that is the order the
    // event log records.
    InitAttribution(settings.GetString("attributionAppToken"));
    engine::EventLog::Append("attribution", {{"service", "first"}, {"event", "start"}});
    return true;
}

// Logs only whether a token is configured, never the token itself.
void GameManager::InitAttribution(const std::string& appToken) {
    engine::EventLog::Append("attribution", {{"service", "second"},
                                             {"event", "start"},
                                             {"environment", "production"},
                                             {"hasAppToken", !appToken.empty()}});
}

// The ad bridge is initialised at once, while the managers wait for loadDelay. Passing this as the
// owner drops the load if the controller is destroyed during the wait.
void GameManager::Start() {
    AdMediationBridge::instance()->Initialize();
    Delay(
        loadDelay, [this] { Load([this] { LoadComplete(); }); }, this);
}

engine::CoroutineHandle GameManager::Delay(float time, std::function<void()> action,
                                           const engine::Component* owner) {
    return StartDelay(*this, time, std::move(action), owner);
}

void GameManager::Load(std::function<void()> action) {
    // Comes before any manager is asked to load, so the calls up to this controller are in place
    // when the reports start to arrive.
    InstallCalls();
    // The managers in their fixed order; each is fetched (and created if missing) by its accessor.
    struct Entry {
        const char* name;
        std::function<void(std::function<void()>)> load;
    };
    // The order is the order of the calls only. The loop does not wait for one manager's report
    // before calling the next, so a manager that needs another's data cannot rely on its position
    // here alone.
    const std::vector<Entry> chain = {
        {"CSVReader", [](auto done) { CSVReader::instance()->Load(std::move(done)); }},
        {"DataManager", [](auto done) { DataManager::instance()->Load(std::move(done)); }},
        {"UserDataManager", [](auto done) { UserDataManager::instance()->Load(std::move(done)); }},
        {"ResourceManager", [](auto done) { ResourceManager::instance()->Load(std::move(done)); }},
        {"UIManager", [](auto done) { UIManager::instance()->Load(std::move(done)); }},
        {"InputManager", [](auto done) { InputManager::instance()->Load(std::move(done)); }},
        {"SkyboxManager", [](auto done) { SkyboxManager::instance()->Load(std::move(done)); }},
        {"TrajectoryManager",
         [](auto done) { TrajectoryManager::instance()->Load(std::move(done)); }},
        {"EffectManager", [](auto done) { EffectManager::instance()->Load(std::move(done)); }},
        {"BathRoomManager", [](auto done) { BathRoomManager::instance()->Load(std::move(done)); }},
        {"AppEventsInit", [](auto done) { AppEventsInit::instance()->Load(std::move(done)); }},
    };
    // The counter is set before the first call, so `action` runs exactly when the last report
    // arrives, in whatever order the reports come. Each manager's report counts once.
    auto pending = std::make_shared<int>(static_cast<int>(chain.size()));
    // Kept apart because pending shrinks: with 11 managers the first report logs 11 - 11 + 1 = 1
    // of 11, and the last logs 11 - 1 + 1 = 11 of 11.
    const int total = *pending;
    engine::Ref<GameManager> self(this);
    for (const Entry& e : chain) {
        // One flag per manager, shared by every copy of its callback, so a second report is
        // recognised whichever copy delivers it.
        auto reported = std::make_shared<bool>(false);
        std::string name = e.name;
        // Everything is captured by value because a report may arrive after Load has returned and
        // its locals are gone; the shared pointers keep the counter and flag alive until then.
        e.load([self, pending, reported, name, total, action] {
            if (*reported) {
                Log::Warning("load chain: {} reported twice; counted once", name);
                return;
            }
            *reported = true;
            // If the controller is gone the report is dropped uncounted, so action never runs for
            // a destroyed controller.
            if (!self) return;
            self->loadReports_.push_back(name);
            Log::Info("load chain: {} ready ({}/{})", name, total - *pending + 1, total);
            if (--*pending <= 0 && action) action();
        });
    }
}

void GameManager::LoadComplete() {
    // The controller has to survive scene changes, because the stage number and the attempt's
    // state live in its fields.
    engine::DontDestroyOnLoad(gameObject());
    loadCompleted_ = true;
    // Readable only now: the saved number comes from UserDataManager, which has reported by this
    // point.
    currentStageNo = UserDataManager::instance()->CurrentStageNo();
    UIManager::instance()->RefreshCurrency();
    // A saved number of 0 becomes 1. The start override comes after this, so a saved 7 with
    // startStageNo 12 starts at 12, and with startStageNo 0 starts at 7.
    if (currentStageNo < 1) currentStageNo = 1;
    if (startStageNo >= 1) currentStageNo = startStageNo;
    Log::Info("start-up: every manager is ready; stage {}", currentStageNo);
    engine::RunReport::Set("startupSeconds", engine::Time::timeAsDouble());
    Delay(
        agreementDelay,
        [this] {
            // With the agreement already given the game goes straight on. Otherwise the popup
            // receives Continuation as its callback, and no banner or stage appears until it is
            // called.
            if (UserDataManager::instance()->Agreement()) {
                Continuation();
                return;
            }
            engine::Ref<GameManager> self(this);
            engine::RunReport::Set("waitingForAgreement", true);
            UIManager::instance()->SetUIPopup(PopupType::Agreement, {std::function<void()>([self] {
                                                  if (self) self->Continuation();
                                              })});
        },
        this);
}

// Both branches of the agreement gate end here. The waiting flag is cleared even when the popup
// was not needed, so the run report holds an explicit false.
void GameManager::Continuation() {
    engine::RunReport::Set("waitingForAgreement", false);
    AdMediationBridge::instance()->ShowBanner(true);
    VKBannerAds::instance()->ShowBanner(true);
    LoadStage();
}

// ==== Calls up to the flow controller ===========================================================

namespace {

/// `op` on the flow controller, for as long as it exists.
std::function<void()> Forward(engine::Ref<GameManager> self, void (GameManager::*op)()) {
    return [self, op] {
        if (self) (self.get()->*op)();
    };
}

/// Stops the main camera's glide and follow.
void StopCamera() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    if (auto* move = camera->GetComponent<CameraMove>()) move->MoveEnd();
    if (auto* follow = camera->GetComponent<CameraFollow>()) follow->FollowEnd();
}

}  // namespace

void GameManager::InstallCalls() {
    engine::Ref<GameManager> self(this);
    TrajectoryManager::instance()->SetFlyStart(Forward(self, &GameManager::FlyStart));
    // Assigns the whole set at once, replacing earlier calls. The getters need an answer even
    // without a controller: an empty Reward, 0 coins and stage 1.
    UIManager::instance()->calls = {
        .moveToFlyReady = Forward(self, &GameManager::MoveToFlyReady),
        .regameStage = Forward(self, &GameManager::RegameStage),
        .retryStage =
            [self](std::function<void(bool)> answered) {
                if (self) self->RetryStage(std::move(answered));
            },
        .characterReward = Forward(self, &GameManager::CharacterReward),
        .boxReward = Forward(self, &GameManager::BoxReward),
        .nextStage = Forward(self, &GameManager::NextStage),
        .prevStage = Forward(self, &GameManager::PrevStage),
        .enterBathRoom = [] { BathRoomManager::instance()->OnEnterBathRoom(); },
        .getReward = [self](int index) { return self ? self->GetReward(index) : Reward{}; },
        .currentGetCoin = [self] { return self ? self->currentGetCoin : 0; },
        .currentStageNo = [self] { return self ? self->currentStageNo : 1; },
        .stageClearAction =
            [self] {
                if (self && self->currentStage) self->currentStage->StageClearAction();
            },
    };
    AdManager* ads = AdManager::instance();
    // The ad manager gets functions and not numbers, so it reads the stage and bar as they are
    // when it asks.
    ads->currentStageNo = [self] { return self ? self->currentStageNo : 0; };
    ads->currentHorizontalNumber = [self] { return self ? self->CurrentHorizontalNumber() : 0; };
}

// Each stage object needs its own set, so this runs for every stage that LoadStage creates.
// Without a controller a bar's entry is answered with false, meaning the character was not taken.
void GameManager::InstallStageCalls(Stage& stage) {
    engine::Ref<GameManager> self(this);
    stage.calls = {
        .moveToFlyReady = Forward(self, &GameManager::MoveToFlyReady),
        .flyReady = Forward(self, &GameManager::FlyReady),
        .result =
            [self](bool goal) {
                if (self) self->Result(goal);
            },
        .horizontalBarEnter =
            [self](HorizontalBar* bar, float delay) {
                return self && self->HorizontalBarEnter(bar, delay);
            },
        .getCoin = Forward(self, &GameManager::GetCoin),
        .getKey = Forward(self, &GameManager::GetKey),
        .currentStageNo = [self] { return self ? self->currentStageNo : 1; },
        .progress = [](int barNo) { UIManager::instance()->StageProgress().Progress(barNo); },
        .resultScreen =
            [](bool cleared, int multiplier) {
                UIManager::instance()->SetUIStep(GameStep::Result, {cleared, int32_t(multiplier)});
            },
        .effectPlayed = nullptr,
        .scoreBoardScreen = [] { UIManager::instance()->SetUIStep(GameStep::ScoreBoard); },
    };
}

CharacterController* GameManager::CurrentCharacter() const {
    return currentStage ? currentStage->CurrentCharacter() : nullptr;
}

// Gives 0 while no stage is loaded, which is also the number the stage events and the ads then
// see.
int GameManager::CurrentHorizontalNumber() const {
    return currentStage ? currentStage->CurrentHorizontalNumber() : 0;
}

// ==== Loading a stage ===========================================================================

int GameManager::TableStageNo(int stageNo, int maxStageCount) {
    // Guards the modulo below against division by zero; LoadStage reads the 0 as an empty table.
    if (maxStageCount < 1) return 0;
    // Shifting to a zero base and back keeps the last stage reachable: in a table of 30, stage 30
    // gives 29 % 30 + 1 = 30 and stage 31 gives 30 % 30 + 1 = 1. stageNo is expected to be at
    // least 1.
    return ((stageNo - 1) % maxStageCount) + 1;
}

// Replaces the current stage with the one for currentStageNo, which the caller sets first.
// Listeners and camera movement are stopped before anything is destroyed, then the table row, the
// pickups and the lobby screen are set, and the new object comes last. Either failure path leaves
// currentStage null, which the other steps check for.
void GameManager::LoadStage() {
    // The last stage's events after its result (its rewards' videos, the interstitial) are kept.
    engine::EventLog::Flush();
    // Drops the input listeners of the last attempt; FlyReady adds the aiming's again once the
    // camera has arrived.
    InputManager::instance()->ClearAllListener();
    // The old stage's camera glide and follow end with it: neither may carry on over the new one.
    StopCamera();
    const DataManager* data = DataManager::instance();
    const int maxStageCount = data->MaxStageCount();
    const int tableNo = TableStageNo(currentStageNo, maxStageCount);
    const StageData* row = tableNo > 0 ? data->tables().stageDictionary.Find(tableNo) : nullptr;
    if (!row) {
        // The old stage goes even though no new one follows, so nothing playable is left behind
        // the loading screen.
        if (currentStage) engine::DestroyImmediate(currentStage->gameObject());
        currentStage = nullptr;
        StayOnLoading(maxStageCount < 1
                          ? fmt::format("Stage {}: the stage table holds no stages", currentStageNo)
                          : fmt::format("Stage {}: table stage {} is not in the stage table",
                                        currentStageNo, tableNo));
        return;
    }
    // A copy of the row, taken before Lobby because the lobby screen shows its name.
    currentStageData = *row;
    UIManager* ui = UIManager::instance();
    ui->StageProgress().InstantiateProgress(currentStageData.progress);
    Clear();
    // Destroyed immediately and not at the end of the frame, so the old and new stage never exist
    // side by side.
    if (currentStage) engine::DestroyImmediate(currentStage->gameObject());
    currentStage = nullptr;
    Lobby();

    const std::string path = STAGE_PATH + currentStageData.prefabName;
    engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>(path);
    engine::GameObject* go = prefab ? engine::Instantiate(prefab) : nullptr;
    Stage* stage = go ? go->GetComponent<Stage>() : nullptr;
    if (!stage) {
        // An instance without a Stage component cannot be played or tracked through currentStage,
        // so it is removed here before the reference to it is lost.
        if (go) engine::DestroyImmediate(go);
        StayOnLoading(prefab ? fmt::format("Stage {}: {} has no Stage on its root object",
                                           currentStageNo, path)
                             : fmt::format("Stage {}: no stage template {}", currentStageNo, path));
        return;
    }
    currentStage = stage;
    // The calls are handed over after Instantiate has returned, so code a stage runs while it is
    // being created cannot use them yet.
    InstallStageCalls(*stage);
    Log::Info("stage {} (table stage {}, {}): in the lobby", currentStageNo, tableNo, path);
    engine::RunReport::Append("stagesLoaded", currentStageNo);
}

// Used for both a missing table row and a missing template. In the second case the lobby screen is
// already up, and this step replaces it.
void GameManager::StayOnLoading(const std::string& message) {
    Log::Error("{}; the game stays on the loading screen", message);
    UIManager::instance()->SetUIStep(GameStep::Loading, {message});
}

// Resets only the counters of the attempt. Coins were credited to the user's data when picked up,
// so setting currentGetCoin to 0 takes nothing away. A rewarded retry skips this call and keeps
// its pickups.
void GameManager::Clear() {
    getKey = false;
    getKeyHorizontalBarNo = 0;
    UIManager* ui = UIManager::instance();
    ui->RefreshKey(false);
    currentGetCoin = 0;
    ui->StageProgress().Clear();
}

// ==== One attempt ===============================================================================

void GameManager::Lobby() {
    UIManager* ui = UIManager::instance();
    ui->SetUIStep(GameStep::Lobby, {currentStageData.name});
    ui->ActProgress().Progress();
    LogStageEvent(GameStep::Lobby);
}

// Only hides the screen and starts the camera. The attempt continues when the stage calls FlyReady
// back through the calls it was given.
void GameManager::MoveToFlyReady() {
    UIManager::instance()->SetUIStep(GameStep::None);
    if (currentStage) currentStage->CameraMoveFlyReady();
}

void GameManager::FlyReady() {
    // Added only now, so a touch during the camera's glide does not start an aim.
    TrajectoryManager::instance()->AddAllListener();
    UIManager::instance()->SetUIStep(GameStep::FlyReady);
    LogStageEvent(GameStep::FlyReady);
}

// Reached through the callback that InstallCalls gives to TrajectoryManager.
void GameManager::FlyStart() {
    if (currentStage) currentStage->CameraFlyStart();
    UIManager::instance()->SetUIStep(GameStep::FlyStart);
    LogStageEvent(GameStep::FlyStart);
}

bool GameManager::HorizontalBarEnter(HorizontalBar* horizontalBar, float delay) {
    // The stage decides first. When it refuses, or there is none, neither the screen nor the
    // progress display changes.
    if (!currentStage || !currentStage->HorizontalBarEnter(horizontalBar, delay)) return false;
    UIManager* ui = UIManager::instance();
    ui->SetUIStep(GameStep::None);
    ui->StageProgress().Progress(horizontalBar->BarNumber());
    return true;
}

void GameManager::GetCoin() {
    // Drawn once and reused, so the attempt's total and the user's coins grow by the same random
    // amount.
    const int gold = DataManager::instance()->GetRandomGold();
    currentGetCoin += gold;
    UserDataManager::instance()->AddCoin(gold);
    UIManager::instance()->RefreshCoin(true);
}

// Only marks the key as held; Result adds it to the user's keys on a goal. The bar number is
// stored so that RetryStage can tell whether this pickup has to be undone.
void GameManager::GetKey() {
    getKey = true;
    UIManager::instance()->RefreshKey(true);
    getKeyHorizontalBarNo = CurrentHorizontalNumber();
}

void GameManager::Result(bool goal) {
    // Comes first because the report includes getKey, which a goal clears a few lines further
    // down.
    ReportAttempt(goal);
    UserDataManager* user = UserDataManager::instance();
    // Only the save moves ahead: after clearing stage 7 it holds 8, while currentStageNo stays 7
    // for the result screen and the event below until NextStage raises it.
    if (goal) {
        // Saved at once: quitting on the result screen resumes at the next stage.
        user->SetCurrentStageNo(currentStageNo + 1);
        if (getKey) {
            getKey = false;
            user->AddKey(1);
            UIManager::instance()->RefreshKey(false);
        }
        // The goal's effect opens the result screen of a cleared stage.
    } else {
        // The key is kept on a failure, because a retry may still carry it to the goal.
        UIManager::instance()->SetUIStep(GameStep::Result, {false});
    }
    LogStageEvent(GameStep::Result, goal);
    // The stage's events are kept now: a kill from here on loses at most the next stage's.
    engine::EventLog::Flush();
}

void GameManager::ReportAttempt(bool goal) {
    // The attempt's figures live in the stage, so without one there is nothing to report.
    if (!currentStage) return;
    const StageAttempt& attempt = currentStage->attempt();
    engine::RunReport::Append("attempts", {{"stage", currentStageNo},
                                           {"barsReached", attempt.barsReached},
                                           {"result", goal ? "success" : "failure"},
                                           {"reason", FlightEndName(attempt.end)},
                                           {"flightTime", attempt.flightTime},
                                           {"coins", currentGetCoin},
                                           {"key", getKey}});
    Log::Info("stage {}: {} ({}) after {:.2f} s of flight", currentStageNo,
              goal ? "cleared" : "failed", FlightEndName(attempt.end), attempt.flightTime);
}

void GameManager::RetryStage(std::function<void(bool)> answered) {
    engine::Ref<GameManager> self(this);
    AdManager::instance()->ShowRewardVideo("Retry", [self, answered](int result) {
        // A result of 1 counts as watched. The stage is checked here as well, since it may have
        // been unloaded while the video ran.
        const bool goesAhead = self && result == 1 && self->currentStage;
        // The caller hears the answer before the stage is reset, and hears a refusal too.
        if (answered) answered(goesAhead);
        if (!goesAhead) return;
        GameManager& gm = *self;
        Stage* stage = gm.currentStage.get();
        // Resets the stage first, so the bar number read below is that of the bar the retry starts
        // on.
        gm.ContinueFromSavedBar();
        // A key picked up in the failed flight from the bar the retry starts on comes back.
        if (gm.getKey && gm.getKeyHorizontalBarNo == stage->CurrentHorizontalNumber()) {
            gm.getKey = false;
            UIManager::instance()->RefreshKey(false);
            gm.getKeyHorizontalBarNo = 0;
        }
        AppEventsInit::instance()->LogEvent(
            "Retry", std::nullopt,
            {{"StageNo", std::to_string(gm.currentStageNo)},
             {"BarNo", std::to_string(stage->CurrentHorizontalNumber())}});
    });
}

void GameManager::ContinueFromSavedBar() {
    Stage* stage = currentStage.get();
    if (!stage) return;
    // True restarts from the saved bar, where RegameStage passes false to start from the first
    // one.
    stage->Clear(true);
    engine::Ref<GameManager> self(this);
    // Owned by the stage: a stage reloaded within the wait never swings a gone character.
    Delay(
        RETRY_SWING_DELAY,
        [self] {
            if (!self) return;
            // The character is looked up after the wait and not captured before it, so the one the
            // stage holds at that moment gets the swing.
            if (CharacterController* character = self->CurrentCharacter())
                character->FullSpeed = true;
            self->FlyReady();
        },
        stage);
}

// The replay starts whatever the ad reports, so a failed or skipped interstitial does not block
// it. The stage object is reset and not reloaded, and the lobby step is set directly, without the
// lobby event that Lobby would log.
void GameManager::RegameStage() {
    engine::Ref<GameManager> self(this);
    AdManager::instance()->ShowInterstitial([self](int /*result*/) {
        if (!self) return;
        UIManager::instance()->SetUIStep(GameStep::Lobby, {self->currentStageData.name});
        self->Clear();
        if (self->currentStage) self->currentStage->Clear(false);
    });
}

// ==== Rewards and the next stage ================================================================

void GameManager::CharacterReward() {
    engine::Ref<GameManager> self(this);
    AdManager::instance()->ShowInterstitial([self](int /*result*/) {
        if (!self) return;
        DataManager* data = DataManager::instance();
        const int index = data->GetCharacterRewardIndex();
        // No character is left to offer, so the flow moves on to the box. When there is one, this
        // function ends at the popup and the screens call the next step.
        if (index < 1) {
            self->BoxReward();
            return;
        }
        const int ratio = data->GetCharacterRatio();
        // The popup opens before the gauge is updated: it shows the gain from the old gauge.
        UIManager::instance()->SetUIPopup(PopupType::CharacterReward,
                                          {int32_t(index), int32_t(ratio)});
        UserDataManager* user = UserDataManager::instance();
        user->AddCharacterRewardRatio(ratio);
        // Read after the gain was added: a gauge of 99 is kept for the next stage, while 100 or
        // more is used up and the character is added.
        if (user->GetCharacterRewardRatio() >= 100) {
            user->UseCharacterRewardRatio();
            user->AddADCharacter(index);
        }
    });
}

// Opens the box only with enough keys: if MaxKeyCount gives 3, a user with 2 goes straight to the
// next stage and one with 3 gets the box.
void GameManager::BoxReward() {
    if (UserDataManager::instance()->GetKey() < DataManager::instance()->MaxKeyCount()) {
        NextStage();
        return;
    }
    // Filled before the popup opens, because the indexes the popup later passes to GetReward refer
    // to this list.
    rewardList = DataManager::instance()->GetRandomRewardList();
    UIManager* ui = UIManager::instance();
    ui->RefreshCoin(true);
    ui->SetUIPopup(PopupType::BoxOpen, {rewardList});
}

Reward GameManager::GetReward(int index) {
    // A box of 3 entries accepts 0 to 2. Any other index returns a default Reward and leaves the
    // user's data alone.
    if (index < 0 || index >= static_cast<int>(rewardList.size())) {
        Log::Error("reward box: no entry {} (the box holds {}); nothing is granted", index,
                   rewardList.size());
        return {};
    }
    const Reward reward = rewardList[index];
    UserDataManager* user = UserDataManager::instance();
    // Trails and bars are also made the current ones, so the user sees them at once. A type
    // without a case here is returned but grants nothing.
    switch (reward.rewardType) {
        case RewardType::Item_TrailEffect:
            user->AddTrailEffect(reward.data);
            user->SetCurrentTraillEffectType(reward.data);
            break;
        case RewardType::Item_HorizontalBar:
            user->AddHorizontalBar(reward.data);
            user->SetCurrentHorizontalBarType(reward.data);
            break;
        case RewardType::Coin_1:
        case RewardType::Coin_2:
        case RewardType::Coin_3:
            // The amount is looked up by the reward's type; reward.data is not used for coins.
            user->AddCoin(DataManager::instance()->GetCoinVaule(reward.rewardType));
            break;
    }
    return reward;
}

// The character's prefab name serves as the ad placement. The callback captures no controller,
// since it works only on the user's data, and it reports false when the video gave no reward.
void GameManager::GetADCharacter(int index, std::function<void(bool)> callback) {
    const std::string placement = DataManager::instance()->GetCharacterData(index).prefabName;
    AdManager::instance()->ShowRewardVideo(placement, [index, callback](int result) {
        if (result == 1) {
            UserDataManager* user = UserDataManager::instance();
            user->AddCharacter(index);
            user->SetCurrentChacterType(index);
        }
        if (callback) callback(result == 1);
    });
}

void GameManager::NextStage() {
    // The camera is stopped before the popup closes, ahead of the same call in LoadStage.
    StopCamera();
    UIManager* ui = UIManager::instance();
    ui->SetUIPopup(PopupType::None);
    ui->RefreshCurrency();
    currentStageNo += 1;
    // After a normal clear this writes the number Result already saved; it matters when the stage
    // is skipped through the registered method.
    UserDataManager::instance()->SetCurrentStageNo(currentStageNo);
    LoadStage();
    // Stages 16, 21 and 26 open the bathroom, since each leaves 1 when divided by 5, and 20 does
    // not. The separate test for the first stage keeps it working even if the step is changed so
    // that 16 no longer leaves 1. It runs after LoadStage so the bathroom opens over the new
    // stage's lobby.
    if (currentStageNo == BATHROOM_FIRST_STAGE ||
        (currentStageNo > BATHROOM_FIRST_STAGE && currentStageNo % BATHROOM_STAGE_STEP == 1))
        BathRoomManager::instance()->OnEnterBathRoom();
}

void GameManager::PrevStage() {
    currentStageNo -= 1;
    // Going back from stage 1 wraps to the last table stage, for example 30 in a table of 30. The
    // lower bound of 1 covers an empty table.
    if (currentStageNo < 1) currentStageNo = std::max(1, DataManager::instance()->MaxStageCount());
    UserDataManager::instance()->SetCurrentStageNo(currentStageNo);
    LoadStage();
}

// Builds the step's text from the stage's state at the time of the call, such as Ready_2 for an
// aim on bar 2, so it must be called before that state changes. A Result without a value counts as
// Failed, and steps without a case send the event with no step text.
void GameManager::LogStageEvent(GameStep gameStep, std::optional<bool> paraemter) {
    std::string step;
    switch (gameStep) {
        case GameStep::Lobby:
            step = "Lobby";
            break;
        case GameStep::FlyReady:
            step = fmt::format("Ready_{}", CurrentHorizontalNumber());
            break;
        case GameStep::FlyStart:
            step = fmt::format("Start_{}", CurrentHorizontalNumber());
            break;
        case GameStep::Result:
            step = fmt::format("Result_{}", paraemter.value_or(false) ? "Clear" : "Failed");
            break;
        default:
            break;
    }
    AppEventsInit::instance()->LogEvent(
        "StageRecord2", std::nullopt,
        {{"StageNo", std::to_string(currentStageNo)}, {"StageStep", step}});
}
