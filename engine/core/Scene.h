#pragma once
// Scene: owns game objects, runs their hooks in the order of engine/core/Lifecycle.h, and
// schedules routines. A scene that is not live (an asset container holding prefab templates)
// never calls hooks.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"

namespace engine {

struct RoutineRecord;

class Scene {
public:
    explicit Scene(std::string name, bool live = true);
    ~Scene();  ///< destroys every object (hooks run for a live scene)
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene of the running Runtime (where new objects go).
    static Scene* Active();
    /// The container for prefab templates and other objects that live outside the game.
    static Scene& Assets();

    const std::string& name() const { return name_; }
    bool isLive() const { return live_; }
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    size_t objectCount() const { return objectCount_; }

    /// Finds the first component of type T, depth first over the roots in order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : roots_)
            if (!root->IsDestroyPending())
                if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* root : roots_) root->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    /// Finds an active object by name (slow: for set-up code, never per frame).
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;

    /// Destroys every root object not marked to survive a reload.
    void UnloadAllExceptPersistent();

    // ---- Frame phases (driven by Runtime)
    // ------------------------------------------------------------
    void RunStarts();
    void RunHook(int hook);  ///< 0 fixed update, 1 update, 2 late update
    void ResumeRoutines(WaitKind kind);
    void FlushDestroyQueue();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationFocus(bool focused);
    void BroadcastApplicationQuit();

    // ---- Engine internals (GameObject, Component, Instantiate) ----------------------------------
    GameObject* NewObject(std::string name, Transform* parent);  ///< no hooks yet
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);
    void Wake(GameObject* go);  ///< Awake/OnEnable for a fresh subtree placed in the scene
    void OnActiveChanged(GameObject* go);
    void OnComponentAdded(Component* c);
    void OnComponentEnabledChanged(Component* c);
    void QueueDestroy(Object* obj, float delaySeconds);
    void DestroyImmediate(Object* obj);

    CoroutineHandle StartRoutine(Component* owner, Coroutine routine);
    void StopRoutine(CoroutineHandle h);
    void StopRoutinesOf(Component* owner);
    size_t runningRoutineCount() const { return routines_.size() - freeRoutines_; }

    /// Runs a routine record until its next wait (scheduler internals).
    void Resume(RoutineRecord* r);
    /// Makes `parent` wait until the nested routine `child` ends.
    void AwaitRoutine(RoutineRecord* parent, CoroutineHandle child);

private:
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void AddToHooks(Component* c);
    void RemoveFromHooks(Component* c);
    void ActivateTree(GameObject* go, bool parentActive);
    void DeactivateTree(GameObject* go);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void CompactHookLists();
    void FinishRoutine(RoutineRecord* r);

    std::string name_;
    bool live_;
    std::vector<GameObject*> roots_;
    size_t objectCount_ = 0;

    std::vector<Component*> hooks_[kFrameHookCount];
    bool hooksDirty_[kFrameHookCount] = {};
    std::vector<Component*> pendingStart_;

    struct PendingDestroy {
        Ref<Object> target;
        double atTime;  ///< Time::time() when due
    };
    std::vector<PendingDestroy> destroyQueue_;

    std::vector<std::unique_ptr<RoutineRecord>> routines_;
    size_t freeRoutines_ = 0;
    std::unordered_map<uint64_t, RoutineRecord*> routineById_;
    uint64_t nextRoutineId_ = 1;
    bool tearingDown_ = false;
};

// ---- The big engines' object functions
// -------------------------------------------------------------

/// Clones `original` (a prefab template or a live object) under `parent`, keeping the template's
/// local placement (or its world placement with instantiateInWorldSpace). References inside the
/// cloned tree point into the clone. The clone is awake (and enabled) when this returns; null if
/// its creation hooks destroyed it.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                        bool instantiateInWorldSpace = false);
/// Clones `original` at a world position and rotation.
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
/// Clones the object of `original` and returns the clone's matching component.
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr) {
    static_assert(std::is_base_of_v<Component, T>);
    if (!original || !original->gameObject()) return nullptr;
    // The clone's components are in the same order as the original's (as long as its creation
    // hooks add or remove none: hence the checked cast).
    const auto& src = original->gameObject()->components();
    const size_t index = std::find(src.begin(), src.end(), original) - src.begin();
    GameObject* clone = Instantiate(original->gameObject(), parent);
    if (!clone || index >= clone->components().size()) return nullptr;
    return dynamic_cast<T*>(clone->components()[index]);
}

/// Engine internal (prefab and scene loading): clones `original` under `parent` (or as a root) in
/// `scene` with references inside the tree remapped, and wakes nothing: the caller wakes it with
/// Scene::Wake or keeps it as a template.
GameObject* CloneWithoutWaking(const GameObject* original, Scene& scene, Transform* parent);

/// Destroys an object (with its children) or a single component at the end of this frame, or
/// `delaySeconds` of game time later.
void Destroy(Object* obj, float delaySeconds = 0.0f);
/// Destroys at once. Prefer Destroy during a frame.
void DestroyImmediate(Object* obj);
/// Keeps a root object (and its subtree) when the scene unloads.
void DontDestroyOnLoad(GameObject* go);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    Scene* s = Scene::Active();
    return s ? s->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    Scene* s = Scene::Active();
    return s ? s->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace engine
