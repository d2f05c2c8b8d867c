#pragma once
// Runtime: the frame loop. It owns the live scene, the engine state of one game run (clock, input,
// screen, render settings, random stream, resources, managers: see RuntimeState.h) and calls the
// systems that modules register (input, physics, rendering) at their places in the frame; see
// Lifecycle.h.
//
// Several runtimes may live in one process, one per thread (a solver's worlds side by side). A
// runtime is current on the thread that creates it until it ends, and on whatever thread steps it
// while it steps; the engine's static facades read the current one.

#include <memory>
#include <vector>

#include "engine/base/RuntimeState.h"
#include "engine/core/Scene.h"

namespace engine {

/// A module's hooks into the frame. Systems run in ascending `order` within each phase.
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
    virtual int order() const { return 0; }
    virtual void OnFrameBegin() {}  ///< read input
    virtual void OnPhysicsStep(float /*dt*/) {
    }                             ///< after FixedUpdate hooks: step, write back, contact hooks
    virtual void OnRender() {}    ///< after deferred destruction
    virtual void OnFrameEnd() {}  ///< after end-of-frame routines
    virtual void OnShutdown() {}  ///< before the scene is torn down
};

struct RuntimeSettings {
    float fixedDeltaTime = 0.02f;  ///< seconds per physics step
    float maximumDeltaTime =
        1.0f / 3.0f;  ///< seconds of game time one frame may add to the physics accumulator
    int targetFrameRate = 60;
    bool headless = true;
};

class Runtime {
public:
    explicit Runtime(const RuntimeSettings& settings = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The Runtime current on the calling thread, or null.
    static Runtime* Current();

    /// Makes a runtime current on the calling thread for a scope (set-up or inspection code on a
    /// thread other than the one that made it), then restores what was current.
    class Scope {
    public:
        explicit Scope(Runtime& runtime);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Runtime* previous_;
        RuntimeState* previousState_;
    };

    /// This runtime's engine state.
    RuntimeState& state() { return state_; }

    Scene& scene() { return *scene_; }
    /// The live scene, or null while it is being torn down (OnDestroy hooks at shutdown).
    Scene* scenePtr() { return scene_.get(); }
    const RuntimeSettings& settings() const { return settings_; }

    void AddSystem(RuntimeSystem* system);  ///< not owned
    void RemoveSystem(RuntimeSystem* system);
    /// Owned systems live as long as the Runtime.
    template <class S, class... Args>
    S* EmplaceSystem(Args&&... args) {
        auto s = std::make_unique<S>(std::forward<Args>(args)...);
        S* raw = s.get();
        owned_.push_back(std::move(s));
        AddSystem(raw);
        return raw;
    }
    RuntimeSystem* AdoptSystem(std::unique_ptr<RuntimeSystem> system) {
        RuntimeSystem* raw = system.get();
        owned_.push_back(std::move(system));
        AddSystem(raw);
        return raw;
    }
    template <class S>
    S* GetSystem() const {
        for (RuntimeSystem* s : systems_)
            if (auto* t = dynamic_cast<S*>(s)) return t;
        for (RuntimeSystem* s : joining_)
            if (auto* t = dynamic_cast<S*>(s)) return t;
        return nullptr;
    }

    /// One whole frame that advances the unscaled clock by `unscaledDeltaSeconds`.
    void Tick(float unscaledDeltaSeconds);
    /// `frames` frames of 1/targetFrameRate each (the headless clock).
    void RunFrames(int frames);

private:
    RuntimeState state_;  ///< first: everything below may use it while it goes
    RuntimeSettings settings_;
    std::unique_ptr<Scene> scene_;
    /// Calls `f` for each system in order without copying the list (no allocation per phase).
    template <class F>
    void ForEachSystem(F&& f) {
        ++phaseDepth_;
        for (size_t i = 0; i < systems_.size(); ++i)
            if (RuntimeSystem* s = systems_[i]) f(s);
        EndPhase();
    }
    void EndPhase();

    std::vector<RuntimeSystem*> systems_;
    std::vector<RuntimeSystem*> joining_;  ///< added during a phase
    int phaseDepth_ = 0;
    bool systemsLeft_ = false;  ///< some were removed during a phase
    std::vector<std::unique_ptr<RuntimeSystem>> owned_;
    double accumulator_ = 0;
    Runtime* previous_ = nullptr;  ///< current on the creating thread before this one
    RuntimeState* previousState_ = nullptr;
};

}  // namespace engine
