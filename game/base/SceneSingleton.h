#pragma once
// SceneSingleton<T>: the base of every manager. One T per scene, reached through T::instance();
// the accessor finds one in the scene or creates an object named after T carrying one. The
// registration belongs to the runtime current on the calling thread, so runtimes side by side on
// other threads each have their own managers.
//
// An override of Init calls the base first and does its own work only when the base returns
// true: that happens exactly once per manager, for the component that became the instance (a
// duplicate that removes itself starts nothing; a second Init call through the accessor does not
// repeat the work).

#include <functional>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/base/RuntimeState.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"  // managers register their types in their .cpp
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

template <class T>
class SceneSingleton : public engine::Component {
public:
    /// Finds, or creates, and returns the registered instance; null only when none exists and
    /// the application is quitting.
    static T* instance() {
        engine::Ref<T>& m_Instance = Registration().m_Instance;
        if (!m_Instance) {
            if (T* found = engine::FindObjectOfType<T>()) {
                static_cast<SceneSingleton<T>*>(found)->Init();  // registers and caches it, once
                return m_Instance.get();
            }
            if (Registration().canCreate) {
                if (!engine::Scene::Active()) return nullptr;
                engine::GameObject* go = engine::GameObject::Create(T::StaticType().name);
                go->AddComponent<T>();  // its creation hook registers it
            }
        }
        return m_Instance.get();
    }

    static bool IsInstance() { return static_cast<bool>(Registration().m_Instance); }

    /// The engine's instance id of the registered component, cached when it registered.
    int InstanceID = 0;
    engine::Transform* cachedTransform() const { return cachedTransform_.get(); }
    engine::GameObject* cachedGameObject() const { return cachedGameObject_.get(); }

    /// Creation hook: registration (and the override's work) through Init.
    void Awake() override { Init(); }

    /// Base: calls `action` at once. Managers with work before the game starts call it exactly
    /// once when that work is done (also when it failed, after logging why).
    virtual void Load(std::function<void()> action) {
        if (action) action();
    }

    void OnDestroy() override {
        // Through Find: a runtime's managers may go while its state is being freed.
        if (State* r = engine::RuntimeState::Current().Find<State>())
            if (r->m_Instance.get() == static_cast<T*>(this)) r->m_Instance = nullptr;
    }

    void OnApplicationQuit() override {
        State& r = Registration();
        r.canCreate = false;
        r.m_Instance = nullptr;
    }

protected:
    /// Registers this component or removes a duplicate. True exactly once: when this component
    /// has just become the instance and its manager's own start-up work should run.
    virtual bool Init() {
        T* self = static_cast<T*>(this);
        engine::Ref<T>& m_Instance = Registration().m_Instance;
        if (m_Instance) {
            if (m_Instance.get() != self) {
                // A duplicate leaves at once: switched off now (no hooks, not found by searches)
                // and freed at the end of the frame, so the code still running in it stays valid.
                gameObject()->SetActive(false);
                engine::Destroy(gameObject());
            }
            return false;
        }
        cachedTransform_ = transform();
        cachedGameObject_ = gameObject();
        InstanceID = GetInstanceID();
        m_Instance = self;
        return !std::exchange(initDone_, true);
    }

    /// The registration of T in one runtime.
    struct State {
        engine::Ref<T> m_Instance;
        bool canCreate = true;
    };
    static State& Registration() { return engine::RuntimeState::Current().Get<State>(); }

private:
    engine::Ref<engine::Transform> cachedTransform_;
    engine::Ref<engine::GameObject> cachedGameObject_;
    bool initDone_ = false;
};
