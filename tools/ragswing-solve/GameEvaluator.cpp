#include "tools/ragswing-solve/GameEvaluator.h"

#include "app/GameRun.h"
#include "engine/core/Application.h"
#include "engine/core/RunReport.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/base/Settings.h"
#include "engine/storage/Preferences.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/data/save/UserDataStore.h"
#include "game/stage/Stage.h"
#include "game/ui/UIManager.h"

namespace solve {

namespace {

/// Ends the run at the end of the frame in which the game reported an attempt of the stage:
/// what the game does after (the result screen) tells the solver nothing. Ends it too when the
/// character hangs from a later bar ready to aim and the plan has no drag left for it: the
/// attempt would never end, and reaching that bar is what the search wants to know.
class AttemptWatch final : public engine::RuntimeSystem {
public:
    /// `hanging` receives the unfinished attempt; it outlives the run (the watch does not).
    AttemptWatch(int stage, size_t drags, Outcome* hanging)
        : stage_(stage), drags_(drags), hanging_(hanging) {}
    void OnFrameEnd() override {
        const nlohmann::json& report = engine::RunReport::Data();
        const auto list = report.find("attempts");
        if (list != report.end() && list->is_array())
            for (const nlohmann::json& a : *list)
                if (a.is_object() && a.value("stage", nlohmann::json()) == stage_) {
                    engine::Application::Quit();
                    return;
                }
        const GameManager* game = GameManager::instance();
        const UIManager* ui = UIManager::instance();
        const Stage* stage = game ? game->CurrentStage() : nullptr;
        if (!stage || !ui || ui->currentStep() != GameStep::FlyReady ||
            game->CurrentStageNo() != stage_ || stage->attempt().barsReached.size() <= drags_)
            return;
        Attempt a;
        a.stage = stage_;
        a.barsReached = stage->attempt().barsReached;
        a.reason = HANGING;
        a.flightTime = stage->attempt().flightTime;
        a.coins = game->CurrentGetCoin();
        a.keys = game->getKey ? 1 : 0;
        hanging_->attempt = std::move(a);
        hanging_->readySeconds = engine::Time::unscaledTime();  // the clock scripts run on
        engine::Application::Quit();
    }

private:
    int stage_;
    size_t drags_;
    Outcome* hanging_;
};

}  // namespace

std::unique_ptr<engine::MemoryPreferences> AgreedNewPlayer() {
    auto prefs = std::make_unique<engine::MemoryPreferences>();
    UserDataStore store(engine::Settings::Get().GetString("saveCipherKey"), prefs.get());
    store.LoadAndRepair();
    store.SetAgreement(true);
    store.Save();
    return prefs;
}

Outcome GameEvaluator::Evaluate(const AttemptPlan& plan) {
    ragswing::AppOptions o;
    o.headless = true;
    o.seed = plan.seed;
    o.stage = plan.stage;
    o.seconds = settings_.maxSeconds;
    o.scene = settings_.scene;
    ragswing::GameRunSetup setup;
    setup.touches = std::make_unique<engine::ScriptedTouches>(
        DragEvents(plan.drags, settings_.drags), settings_.drags.screen);
    // A new player every attempt: nothing one attempt saves changes the next.
    setup.preferences = AgreedNewPlayer();
    Outcome hanging;
    setup.onRuntime = [&hanging, &plan](engine::Runtime& runtime) {
        runtime.EmplaceSystem<AttemptWatch>(plan.stage, plan.drags.size(), &hanging);
    };
    const ragswing::GameRunResult run = ragswing::RunGame(o, std::move(setup));
    if (!run.ran) return {std::nullopt, "the run did not start: " + run.error};
    if (hanging.attempt) return hanging;
    return AttemptFromReport(run.report, plan.stage);
}

}  // namespace solve
