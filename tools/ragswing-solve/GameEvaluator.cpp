#include "tools/ragswing-solve/GameEvaluator.h"

#include "app/GameRun.h"
#include "engine/core/Application.h"
#include "engine/core/RunReport.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/base/Settings.h"
#include "engine/storage/Preferences.h"
#include "game/data/save/UserDataStore.h"

namespace solve {

namespace {

/// Ends the run at the end of the frame in which the game reported an attempt of the stage:
/// what the game does after (the result screen) tells the solver nothing.
class AttemptWatch final : public engine::RuntimeSystem {
public:
    explicit AttemptWatch(int stage) : stage_(stage) {}
    void OnFrameEnd() override {
        const nlohmann::json& report = engine::RunReport::Data();
        const auto list = report.find("attempts");
        if (list == report.end() || !list->is_array()) return;
        for (const nlohmann::json& a : *list)
            if (a.is_object() && a.value("stage", nlohmann::json()) == stage_) {
                engine::Application::Quit();
                return;
            }
    }

private:
    int stage_;
};

}  // namespace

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
    // A new player every attempt, who has agreed to the terms: nothing one attempt saves changes
    // the next, and the agreement popup does not stand between the run and its stage.
    auto prefs = std::make_unique<engine::MemoryPreferences>();
    {
        UserDataStore store(engine::Settings::Get().GetString("saveCipherKey"), prefs.get());
        store.LoadAndRepair();
        store.SetAgreement(true);
        store.Save();
    }
    setup.preferences = std::move(prefs);
    setup.onRuntime = [stage = plan.stage](engine::Runtime& runtime) {
        runtime.EmplaceSystem<AttemptWatch>(stage);
    };
    const ragswing::GameRunResult run = ragswing::RunGame(o, std::move(setup));
    if (!run.ran) return {std::nullopt, "the run did not start: " + run.error};
    return AttemptFromReport(run.report, plan.stage);
}

}  // namespace solve
