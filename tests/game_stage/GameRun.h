#pragma once
// The whole game in a fresh headless runtime, as a returning player starts it: the main scene,
// a saved record with the terms accepted (and whatever else a case saves), the random stream
// seeded, and scripted touches played into the input exactly like a finger. The stage and flow
// scenarios drive it, and the two-runtimes test runs it on threads.
//
// Call GameRun::PrepareProcess() once on the main thread before the first run: the settings, the
// assets folder and the prefab loaders are the process's, not a runtime's.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Paths.h"
#include "engine/base/Settings.h"
#include "engine/core/Resources.h"
#include "engine/core/RunReport.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/EventLog.h"
#include "engine/services/ScriptedAdService.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/data/save/UserDataStore.h"
#include "game/ui/UIManager.h"

namespace game_test {

using Touch = engine::ScriptedTouches::Event;

/// A tap (down, then up 0.1 s later) at (x, y) script pixels of a 540 x 960 screen, at `t`
/// seconds since the start.
inline std::vector<Touch> Tap(double t, float x, float y) {
    Touch down{.t = t, .action = engine::PointerAction::Down, .position = {x, y}};
    Touch up = down;
    up.t = t + 0.1;
    up.action = engine::PointerAction::Up;
    return {down, up};
}

/// A drag of `seconds` from `from` to `to` (script pixels), starting at `t`.
inline std::vector<Touch> Drag(double t, engine::Vector2 from, engine::Vector2 to,
                               float seconds = 0.5f) {
    return {Touch{.t = t, .position = from, .isDrag = true, .dragTo = to, .dragSeconds = seconds}};
}

inline std::vector<Touch> Script(std::initializer_list<std::vector<Touch>> parts) {
    std::vector<Touch> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

/// Scripted ads whose ads always show and whose rewarded videos always pay, answered inside the
/// request (flows that only need the answer, not the frames an ad takes).
inline void PayAtOnce(engine::ScriptedAdService& ads) {
    ads.immediate = true;
}

struct GameRunOptions {
    /// Whether the player accepted the terms in an earlier run (false: a first launch).
    bool agreed = true;
    /// The saved record before the run (after the agreement, when there is one).
    std::function<void(UserDataStore&)> save;
    /// The command line's --stage (0: the saved stage).
    int stage = 0;
    uint32_t seed = 1;
    std::vector<Touch> touches;
    /// The ad service: empty runs without one (every ad request answered 0 at once); set, the
    /// scripted double, configured by it (fills, failures, shows per request).
    std::function<void(engine::ScriptedAdService&)> ads;
};

class GameRun {
public:
    static constexpr float kFrame = 1 / 60.0f;

    static void PrepareProcess() {
        const std::filesystem::path assets = std::filesystem::path(RAGSWING_SOURCE_DIR) / "assets";
        engine::Paths::SetAssetsDir(assets);
        engine::Resources::SetRoot((assets / "Resources").string());
        engine::RegisterSceneLoaders();
        if (!engine::Settings::Get().Has("saveCipherKey")) engine::Settings::LoadDefault();
    }

    /// Rows of the shipped stage table: the stages the game plays before it goes round again.
    static int TableStages() {
        std::ifstream in(std::filesystem::path(RAGSWING_SOURCE_DIR) /
                         "assets/StreamingAssets/Table/Table_Stage.csv");
        int rows = -1;  // the header
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line != "\r") ++rows;
        return rows;
    }

    explicit GameRun(const GameRunOptions& options = {}) {
        engine::EventLog::SetFileOutput(false);
        engine::EventLog::SetListener(
            [this](std::string_view stream, const nlohmann::json& record) {
                records.push_back(record);
                if (stream == "appevents" && record.contains("parameters"))
                    events.push_back({record.value("event", ""), record["parameters"]});
            });
        engine::Random::InitState(options.seed);
        engine::PhysicsSystem::Install(runtime);
        runtime.EmplaceSystem<engine::InputSystem>();
        loaded = BuildGame(runtime, options);
        if (options.ads) InstallAds(options.ads);
    }

    /// Puts the scripted ad service in the run (before its first frame, when the game starts the
    /// ads) and returns it.
    engine::ScriptedAdService& InstallAds(
        const std::function<void(engine::ScriptedAdService&)>& configure = {}) {
        auto* ads = runtime.EmplaceSystem<engine::ScriptedAdService>();
        if (configure) configure(*ads);
        return *ads;
    }
    /// The run's scripted ad service, or null.
    engine::ScriptedAdService* ads() const {
        return runtime.GetSystem<engine::ScriptedAdService>();
    }

    /// The game in `runtime`, which already has its physics and reads its input: the saved
    /// record, the screen, the scripted touches, the UI canvas and the main scene. True when the
    /// scene loaded.
    static bool BuildGame(engine::Runtime& runtime, const GameRunOptions& options) {
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferences>());
        UserDataStore store(engine::Settings::Get().GetString("saveCipherKey"),
                            &engine::PlayerPrefs::Instance());
        store.LoadAndRepair();
        if (options.agreed) store.SetAgreement(true);
        if (options.save) options.save(store);
        store.Save();
        engine::Screen::SetSize(540, 960);
        engine::Input::SetScreenSize(engine::Screen::size());
        runtime.AdoptSystem(
            std::make_unique<engine::ScriptedTouches>(options.touches, engine::Vector2{540, 960}));
        runtime.EmplaceSystem<engine::ui::CanvasSystem>();
        if (!engine::SceneLoader::Load("Scenes/Main.scene.json")) return false;
        GameManager* gm = engine::FindObjectOfType<GameManager>();
        if (gm) gm->startStageNo = options.stage;
        return gm != nullptr;
    }

    /// Runs frames until `until` holds or `seconds` of game time pass; true when it held.
    bool RunUntil(const std::function<bool()>& until, float seconds) {
        const float start = engine::Time::time();
        while (!until()) {
            if (engine::Time::time() - start >= seconds) return false;
            runtime.Tick(kFrame);
        }
        return true;
    }
    void RunFor(float seconds) {
        RunUntil([] { return false; }, seconds);
    }
    /// Runs until the UI shows `step` (and no popup unless `popup` says which).
    bool RunUntilStep(GameStep step, float seconds) {
        return RunUntil([step] { return UIManager::instance()->currentStep() == step; }, seconds);
    }

    /// The screen pixel at the centre of the UI element `element`.
    static engine::Vector2 CentreOf(const engine::GameObject& element) {
        engine::Vector3 corners[4];
        element.GetComponent<engine::ui::RectTransform>()->GetWorldCorners(corners);
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    /// A tap now at the centre of the UI element `element`.
    void TapOn(const engine::GameObject& element) {
        const engine::Vector2 at = CentreOf(element);
        TapNow(at.x, at.y);
    }

    /// A tap now at (x, y) screen pixels: down on one frame, up on the next.
    void TapNow(float x, float y) {
        engine::Input::Feed(0, engine::PointerAction::Down, {x, y});
        runtime.Tick(kFrame);
        engine::Input::Feed(0, engine::PointerAction::Up, {x, y});
        runtime.Tick(kFrame);
    }
    /// A drag now from `from` to `to` (screen pixels) over `seconds`, one move a frame.
    void DragNow(engine::Vector2 from, engine::Vector2 to, float seconds = 0.5f) {
        engine::Input::Feed(0, engine::PointerAction::Down, from);
        runtime.Tick(kFrame);
        const int frames = std::max(1, static_cast<int>(seconds / kFrame));
        for (int i = 1; i <= frames; ++i) {
            const float k = static_cast<float>(i) / frames;
            engine::Input::Feed(0, engine::PointerAction::Move, from + (to - from) * k);
            runtime.Tick(kFrame);
        }
        engine::Input::Feed(0, engine::PointerAction::Up, to);
        runtime.Tick(kFrame);
    }

    GameManager* game() const { return GameManager::instance(); }
    Stage* stage() const { return game()->CurrentStage(); }
    UIManager* ui() const { return UIManager::instance(); }
    /// The run report's attempts so far.
    nlohmann::json attempts() const {
        const nlohmann::json& report = engine::RunReport::Data();
        return report.contains("attempts") ? report["attempts"] : nlohmann::json::array();
    }
    /// The "StageStep" of every "StageRecord2" event so far, in order.
    std::vector<std::string> stageSteps() const {
        std::vector<std::string> steps;
        for (const auto& [name, parameters] : events)
            if (name == "StageRecord2") steps.push_back(parameters.value("StageStep", ""));
        return steps;
    }

    engine::Runtime runtime;
    bool loaded = false;
    /// Every analytics event with parameters: its name and parameters.
    std::vector<std::pair<std::string, nlohmann::json>> events;
    /// Every line the events service was given, of every channel, whole.
    std::vector<nlohmann::json> records;
};

}  // namespace game_test
