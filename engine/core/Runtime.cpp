#include "engine/core/Runtime.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
thread_local Runtime* t_current = nullptr;
const auto g_startClock = std::chrono::steady_clock::now();
}  // namespace

float Time::realtimeSinceStartup() {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - g_startClock).count();
}

Runtime::Runtime(const RuntimeSettings& settings)
    : settings_(settings),
      previous_(t_current),
      previousState_(RuntimeState::MakeCurrent(&state_)) {
    t_current = this;
    state_.Get<Time::State>().fixedDeltaTime = settings.fixedDeltaTime;
    detail::ApplicationState& app = Application::S();
    app.targetFrameRate = settings.targetFrameRate;
    app.headless = settings.headless;
    scene_ = std::make_unique<Scene>("Main", true);
}

Runtime::~Runtime() {
    {
        Scope scope(*this);
        for (RuntimeSystem* s : std::vector(systems_)) s->OnShutdown();
        scene_.reset();  // components' OnDisable/OnDestroy may still reach systems
        systems_.clear();
        owned_.clear();
        state_.Clear();  // while current: the states' objects look for their neighbours
    }
    if (t_current == this) {
        t_current = previous_;
        RuntimeState::MakeCurrent(previousState_);
    }
}

Runtime* Runtime::Current() {
    return t_current;
}

Runtime::Scope::Scope(Runtime& runtime)
    : previous_(t_current), previousState_(RuntimeState::MakeCurrent(&runtime.state_)) {
    t_current = &runtime;
}

Runtime::Scope::~Scope() {
    t_current = previous_;
    RuntimeState::MakeCurrent(previousState_);
}

void Runtime::AddSystem(RuntimeSystem* system) {
    if (phaseDepth_ > 0) {  // joins once the running phase is over
        joining_.push_back(system);
        return;
    }
    systems_.push_back(system);
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](RuntimeSystem* a, RuntimeSystem* b) { return a->order() < b->order(); });
}

void Runtime::RemoveSystem(RuntimeSystem* system) {
    std::erase(joining_, system);
    if (phaseDepth_ == 0) {
        std::erase(systems_, system);
        return;
    }
    for (RuntimeSystem*& s : systems_)  // emptied now, compacted once the phase is over
        if (s == system) s = nullptr;
    systemsLeft_ = true;
}

void Runtime::EndPhase() {
    if (--phaseDepth_ > 0) return;
    if (systemsLeft_) {
        std::erase(systems_, nullptr);
        systemsLeft_ = false;
    }
    if (joining_.empty()) return;
    std::vector<RuntimeSystem*> joining;
    joining.swap(joining_);
    for (RuntimeSystem* s : joining) AddSystem(s);
}

void Runtime::Tick(float unscaledDelta) {
    Scope current(*this);
    Time::State& t = Time::S();
    t.frameCount += 1;
    t.unscaledDeltaTime = unscaledDelta;
    t.unscaledTime += unscaledDelta;
    // The cap is on game time, after scaling: a fast-forwarded frame may not add more fixed
    // steps than a slow one.
    t.deltaTime = std::min(unscaledDelta * t.timeScale, settings_.maximumDeltaTime);
    t.time += t.deltaTime;

    // A system added during a phase (physics installed on first use, when a hook creates the
    // first body) joins at the next phase; one removed during a phase gets no further calls.
    ForEachSystem([](RuntimeSystem* s) { s->OnFrameBegin(); });
    scene_->RunStarts();

    // Fixed steps: as many whole steps as game time has accumulated. A small tolerance keeps
    // 60 fps frames from drifting against the 0.02 s step through rounding.
    accumulator_ += t.deltaTime;
    const double step = t.fixedDeltaTime;
    while (step > 0 && accumulator_ + 1e-7 >= step) {
        accumulator_ -= step;
        t.inFixedStep = true;
        t.fixedTime += step;
        scene_->RunHook(0);
        ForEachSystem([step](RuntimeSystem* s) { s->OnPhysicsStep(static_cast<float>(step)); });
        scene_->ResumeRoutines(WaitKind::FixedUpdate);
        t.inFixedStep = false;
    }
    if (accumulator_ < 0) accumulator_ = 0;

    scene_->RunHook(1);
    scene_->ResumeRoutines(WaitKind::NextFrame);
    scene_->RunHook(2);
    scene_->FlushDestroyQueue();
    ForEachSystem([](RuntimeSystem* s) { s->OnRender(); });
    scene_->ResumeRoutines(WaitKind::EndOfFrame);
    ForEachSystem([](RuntimeSystem* s) { s->OnFrameEnd(); });
}

void Runtime::RunFrames(int frames) {
    Scope current(*this);
    const float dt =
        1.0f / static_cast<float>(settings_.targetFrameRate > 0 ? settings_.targetFrameRate : 60);
    for (int i = 0; i < frames && !Application::quitRequested(); ++i) Tick(dt);
}

// ---- Application --------------------------------------------------------------------------------

void Application::SetNeverSleep(bool value) {
    detail::ApplicationState& a = S();
    a.neverSleep = value;
    if (a.onNeverSleepChanged) a.onNeverSleepChanged(value);
}

void Application::Quit() {
    S().quitRequested = true;
}

void Application::NotifyPause(bool paused) {
    detail::ApplicationState& a = S();
    a.paused = paused;
    if (a.onPauseChanged) a.onPauseChanged(paused);
    if (Scene* s = Scene::Active()) s->BroadcastApplicationPause(paused);
}

void Application::NotifyFocus(bool focused) {
    S().focused = focused;
    if (Scene* s = Scene::Active()) s->BroadcastApplicationFocus(focused);
}

void Application::NotifyQuitting() {
    detail::ApplicationState& a = S();
    if (a.quitting) return;
    a.quitting = true;
    if (Scene* s = Scene::Active()) s->BroadcastApplicationQuit();
}

}  // namespace engine
