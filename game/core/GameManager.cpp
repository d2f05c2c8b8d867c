#include "game/core/GameManager.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/core/Application.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/EventLog.h"
#include "game/base/Delay.h"
#include "game/base/InputManager.h"
#include "game/bathroom/BathRoomManager.h"
#include "game/data/ResourceManager.h"
#include "game/data/save/UserDataManager.h"
#include "game/data/tables/CSVReader.h"
#include "game/data/tables/DataManager.h"
#include "game/flight/TrajectoryManager.h"
#include "game/goal/EffectManager.h"
#include "game/services/AdMediationBridge.h"
#include "game/services/AppEventsInit.h"
#include "game/services/VKBannerAds.h"
#include "game/stage/SkyboxManager.h"
#include "game/ui/UIManager.h"

RAGSWING_REGISTER_COMPONENT(GameManager)

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
    t.Field("loadDelay", &GameManager::loadDelay)
        .Field("agreementDelay", &GameManager::agreementDelay);
}

namespace Log = engine::Log;

bool GameManager::Init() {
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
    InitAttribution(settings.GetString("attributionAppToken"));
    engine::EventLog::Append("attribution", {{"service", "first"}, {"event", "start"}});
    return true;
}

void GameManager::InitAttribution(const std::string& appToken) {
    engine::EventLog::Append("attribution", {{"service", "second"},
                                             {"event", "start"},
                                             {"environment", "production"},
                                             {"hasAppToken", !appToken.empty()}});
}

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
    // The managers in their fixed order; each is fetched (and created if missing) by its accessor.
    struct Entry {
        const char* name;
        std::function<void(std::function<void()>)> load;
    };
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
    const int total = *pending;
    engine::Ref<GameManager> self(this);
    for (const Entry& e : chain) {
        auto reported = std::make_shared<bool>(false);
        std::string name = e.name;
        e.load([self, pending, reported, name, total, action] {
            if (*reported) {
                Log::Warning("load chain: {} reported twice; counted once", name);
                return;
            }
            *reported = true;
            if (!self) return;
            self->loadReports_.push_back(name);
            Log::Info("load chain: {} ready ({}/{})", name, total - *pending + 1, total);
            if (--*pending <= 0 && action) action();
        });
    }
}

void GameManager::LoadComplete() {
    engine::DontDestroyOnLoad(gameObject());
    loadCompleted_ = true;
    currentStageNo = UserDataManager::instance()->CurrentStageNo();
    UIManager::instance()->RefreshCurrency();
    if (currentStageNo < 1) currentStageNo = 1;
    Log::Info("start-up: every manager is ready; stage {}", currentStageNo);
    engine::RunReport::Set("startupSeconds", engine::Time::timeAsDouble());
    Delay(
        agreementDelay,
        [this] {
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

void GameManager::Continuation() {
    engine::RunReport::Set("waitingForAgreement", false);
    AdMediationBridge::instance()->ShowBanner(true);
    VKBannerAds::instance()->ShowBanner(true);
    LoadStage();
}

void GameManager::LoadStage() {
    Log::Info("stage {}: entering the lobby", currentStageNo);
    engine::RunReport::Append("stagesLoaded", currentStageNo);
    UIManager::instance()->SetUIStep(GameStep::Lobby);
}
