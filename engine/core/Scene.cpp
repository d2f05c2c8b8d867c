// Scene: object ownership, lifecycle hooks and the routine scheduler.
//
// Index
//   1. Routine records
//   2. Scene lifetime and lookups
//   3. Activation (Awake, OnEnable, OnDisable, Start)
//   4. Per-frame hook lists
//   5. Destruction
//   6. Routines
//   7. Free functions (Destroy, DontDestroyOnLoad)

#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

// ==== 1. Routine records ========================================================================

struct RoutineRecord {
    uint64_t id = 0;  ///< 0: free slot
    Component* owner = nullptr;
    Scene* scene = nullptr;
    Coroutine::Handle handle;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    int suspendFrame = 0;
    std::function<bool()> condition;
    RoutineRecord* waiter = nullptr;  ///< the routine awaiting this one
    RoutineRecord* child = nullptr;   ///< the nested routine this one awaits
    bool running = false;
    bool stopRequested = false;
};

void detail::SetWait(Coroutine::Handle h, WaitKind kind, double value,
                     std::function<bool()> condition) {
    RoutineRecord* r = h.promise().record;
    if (!r) return;
    r->wait = kind;
    r->suspendFrame = Time::frameCount();
    r->condition = std::move(condition);
    if (kind == WaitKind::Seconds) r->resumeAt = Time::timeAsDouble() + value;
    if (kind == WaitKind::RealSeconds) r->resumeAt = Time::unscaledTime() + value;
}

bool Coroutine::await_suspend(Handle awaiting) {
    RoutineRecord* parent = awaiting.promise().record;
    if (!parent || !parent->scene) return false;
    Scene* scene = parent->scene;
    CoroutineHandle h = scene->StartRoutine(parent->owner, std::move(*this));
    if (!h) return false;  // the nested routine already finished: go straight on
    scene->AwaitRoutine(parent, h);
    return true;
}

// ==== 2. Scene lifetime and lookups ==============================================================

namespace {
/// The runtime's container of prefab templates, freed with the runtime.
struct AssetsScene {
    std::unique_ptr<Scene> scene;
};
}  // namespace

Scene::Scene(std::string name, bool live) : name_(std::move(name)), live_(live) {}

Scene::~Scene() {
    tearingDown_ = true;
    while (!roots_.empty()) DestroyObjectNow(roots_.back());
    for (auto& r : routines_)
        if (r && r->id && r->handle) r->handle.destroy();
}

Scene* Scene::Active() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->scenePtr() : nullptr;  // null while the scene itself is being torn down
}

Scene& Scene::Assets() {
    AssetsScene& a = RuntimeState::Current().Get<AssetsScene>();
    if (!a.scene) a.scene = std::make_unique<Scene>("Assets", false);
    return *a.scene;
}

namespace {
/// The first active object, depth first over the roots, for which `match` holds.
template <class Match>
GameObject* FindActive(const std::vector<GameObject*>& roots, Match match) {
    for (GameObject* root : roots) {
        std::vector<Transform*> stack{root->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject* go = t->gameObject();
            if (!go->activeInHierarchy()) continue;
            if (match(go)) return go;
            for (auto it = t->children().rbegin(); it != t->children().rend(); ++it)
                stack.push_back(*it);
        }
    }
    return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view n) const {
    return FindActive(roots_, [n](GameObject* go) { return go->name() == n; });
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    return FindActive(roots_, [tag](GameObject* go) { return go->CompareTag(tag); });
}

void Scene::UnloadAllExceptPersistent() {
    std::vector<Ref<GameObject>> doomed;  // an OnDestroy may destroy a later root itself
    for (GameObject* root : roots_)
        if (!root->dontDestroyOnLoad_) doomed.emplace_back(root);
    for (Ref<GameObject>& go : doomed)
        if (go) DestroyImmediate(go.get());
}

GameObject* Scene::NewObject(std::string name, Transform* parent) {
    auto* go = new GameObject(this, std::move(name));
    ++objectCount_;
    if (parent)
        parent->AttachChild(go->transform());
    else
        roots_.push_back(go);
    return go;
}

void Scene::AddRoot(GameObject* go) {
    roots_.push_back(go);
}
void Scene::RemoveRoot(GameObject* go) {
    auto it = std::find(roots_.begin(), roots_.end(), go);
    if (it != roots_.end()) roots_.erase(it);
}

// ==== 3. Activation
// ===============================================================================

void Scene::Wake(GameObject* go) {
    if (!live_) return;
    std::vector<Transform*> stack{go->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject()->awaitingWake_ = false;
        for (Transform* c : t->children()) stack.push_back(c);
    }
    Transform* p = go->transform()->parent();
    ActivateTree(go, p ? p->gameObject()->activeInHierarchy() : true);
}

void Scene::OnActiveChanged(GameObject* go) {
    if (!live_ || go->awaitingWake_) return;
    Transform* p = go->transform()->parent();
    bool parentActive = p ? p->gameObject()->activeInHierarchy() : true;
    bool shouldBeActive = parentActive && go->activeSelf();
    if (shouldBeActive && !go->activeInHierarchy())
        ActivateTree(go, parentActive);
    else if (!shouldBeActive && go->activeInHierarchy())
        DeactivateTree(go);
}

void Scene::ActivateTree(GameObject* go, bool parentActive) {
    if (!parentActive || !go->activeSelf() || go->activeInHierarchy() || go->IsDestroyPending())
        return;
    // First the whole subtree counts as active, then hooks run: a component's Awake can find every
    // object that is being switched on with it (as on a scene load in the big engines).
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf() || o->activeInHierarchy() || o->IsDestroyPending()) continue;
        o->activeInHierarchy_ = true;
        order.push_back(o);
        const auto& children = o->transform()->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    std::vector<Ref<GameObject>> alive(order.begin(), order.end());
    for (size_t k = 0; k < order.size(); ++k) {
        if (!alive[k]) continue;
        GameObject* o = order[k];
        // Components added by these hooks wake on their own; destroyed ones are skipped.
        std::vector<Ref<Component>> components(o->components_.begin(), o->components_.end());
        for (Ref<Component>& ref : components) {
            if (!alive[k] || !o->activeInHierarchy())
                break;  // a hook switched it off or destroyed it
            Component* c = ref.get();
            if (!c) continue;
            if (!c->engineState.awoken) {
                c->engineState.awoken = true;
                Ref<Component> comp(c);
                c->Awake();
                if (!comp) continue;
            }
            if (!alive[k] || !o->activeInHierarchy()) break;
            if (c->enabled_ && !c->engineState.enabledCalled) EnableComponent(c);
        }
    }
}

void Scene::DeactivateTree(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    go->activeInHierarchy_ = false;
    // OnDisable may destroy or add components, re-parent children, destroy the object or switch
    // it back on: walk handles to what was there, and stop once the object is gone or on again.
    Ref<GameObject> alive(go);
    std::vector<Ref<Component>> components(go->components_.begin(), go->components_.end());
    for (Ref<Component>& ref : components) {
        Component* c = ref.get();
        if (!c) continue;
        if (c->engineState.enabledCalled) DisableComponent(c);
        if (ref) StopRoutinesOf(c);  // routines end when their object is switched off
        if (!alive || go->activeInHierarchy()) return;
    }
    const auto& kids = go->transform()->children();
    std::vector<Ref<Transform>> children(kids.begin(), kids.end());
    for (Ref<Transform>& child : children) {
        if (child && child->parent() == go->transform()) DeactivateTree(child->gameObject());
        if (!alive || go->activeInHierarchy()) return;
    }
}

void Scene::OnComponentAdded(Component* c) {
    if (!live_) return;
    GameObject* go = c->gameObject();
    if (!go->activeInHierarchy()) return;
    c->engineState.awoken = true;
    Ref<Component> alive(c);
    c->Awake();
    if (alive && c->enabled_ && go->activeInHierarchy() && !c->engineState.enabledCalled)
        EnableComponent(c);
}

void Scene::OnComponentEnabledChanged(Component* c) {
    if (!live_ || !c->engineState.awoken || !c->gameObject()->activeInHierarchy()) return;
    if (c->enabled_ && !c->engineState.enabledCalled)
        EnableComponent(c);
    else if (!c->enabled_ && c->engineState.enabledCalled)
        DisableComponent(c);
}

void Scene::EnableComponent(Component* c) {
    c->engineState.enabledCalled = true;
    Ref<Component> alive(c);
    c->OnEnable();
    if (!alive || !c->engineState.enabledCalled) return;  // OnEnable destroyed or disabled it
    if (c->engineState.started)
        AddToHooks(c);
    else if (c->engineState.startSlot < 0) {
        c->engineState.startSlot = static_cast<int>(pendingStart_.size());
        pendingStart_.push_back(c);
    }
}

void Scene::DisableComponent(Component* c) {
    c->engineState.enabledCalled = false;
    RemoveFromHooks(c);
    if (c->engineState.startSlot >= 0) {
        pendingStart_[c->engineState.startSlot] = nullptr;
        c->engineState.startSlot = -1;
    }
    c->OnDisable();
}

void Scene::RunStarts() {
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        pendingStart_[i] = nullptr;
        c->engineState.startSlot = -1;
        if (c->engineState.started || !c->isActiveAndEnabled()) continue;
        c->engineState.started = true;
        Ref<Component> alive(c);
        c->Start();
        if (alive && c->engineState.enabledCalled) AddToHooks(c);
    }
    pendingStart_.clear();
}

// ==== 4. Per-frame hook lists
// =====================================================================

void Scene::AddToHooks(Component* c) {
    for (int h = 0; h < kFrameHookCount; ++h) {
        if (!(c->engineState.hookMask & (1u << h)) || c->engineState.hookSlot[h] >= 0) continue;
        c->engineState.hookSlot[h] = static_cast<int>(hooks_[h].size());
        hooks_[h].push_back(c);
    }
}

void Scene::RemoveFromHooks(Component* c) {
    for (int h = 0; h < kFrameHookCount; ++h) {
        int slot = c->engineState.hookSlot[h];
        if (slot < 0) continue;
        hooks_[h][slot] = nullptr;
        c->engineState.hookSlot[h] = -1;
        hooksDirty_[h] = true;
    }
}

void Scene::RunHook(int hook) {
    auto& list = hooks_[hook];
    const size_t n = list.size();  // components that join during the pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        switch (hook) {
            case 0:
                c->FixedUpdate();
                break;
            case 1:
                c->Update();
                break;
            default:
                c->LateUpdate();
                break;
        }
    }
    CompactHookLists();
}

void Scene::CompactHookLists() {
    for (int h = 0; h < kFrameHookCount; ++h) {
        if (!hooksDirty_[h]) continue;
        auto& list = hooks_[h];
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            list[i]->engineState.hookSlot[h] = static_cast<int>(out);
            list[out++] = list[i];
        }
        list.resize(out);
        hooksDirty_[h] = false;
    }
}

namespace {
/// Every component on an active object, as handles: a hook may destroy the ones after it.
std::vector<Ref<Component>> ApplicationHookTargets(const Scene& scene) {
    std::vector<Component*> all = scene.FindObjectsOfType<Component>();
    return {all.begin(), all.end()};
}
}  // namespace

void Scene::BroadcastApplicationPause(bool paused) {
    for (auto& c : ApplicationHookTargets(*this))
        if (c) c->OnApplicationPause(paused);
}
void Scene::BroadcastApplicationFocus(bool focused) {
    for (auto& c : ApplicationHookTargets(*this))
        if (c) c->OnApplicationFocus(focused);
}
void Scene::BroadcastApplicationQuit() {
    for (auto& c : ApplicationHookTargets(*this))
        if (c) c->OnApplicationQuit();
}

// ==== 5. Destruction
// ==============================================================================

void Scene::QueueDestroy(Object* obj, float delaySeconds) {
    if (!obj) return;
    if (delaySeconds <= 0) obj->destroyPending_ = true;
    destroyQueue_.push_back(
        {Ref<Object>(obj), Time::timeAsDouble() + std::max(0.0f, delaySeconds)});
}

void Scene::FlushDestroyQueue() {
    const double now = Time::timeAsDouble();
    // Index loop: OnDestroy may queue more; due ones go in this same flush.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        if (destroyQueue_[i].atTime > now) continue;
        Ref<Object> target = destroyQueue_[i].target;
        destroyQueue_[i].target = nullptr;
        if (Object* o = target.get()) DestroyImmediate(o);
    }
    std::erase_if(destroyQueue_, [](const PendingDestroy& p) { return !p.target; });
}

void Scene::DestroyImmediate(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj))
        DestroyObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(obj))
        DestroyComponentNow(c);
}

void Scene::DestroyObjectNow(GameObject* go) {
    if (go->engineDestroying_) return;
    // 1. Mark the subtree, so lookups and re-entrant destroys skip it.
    std::vector<GameObject*> subtree;
    std::vector<Transform*> stack{go->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(t->gameObject());
        t->gameObject()->engineDestroying_ = true;
        t->gameObject()->destroyPending_ = true;
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it)
            stack.push_back(*it);
    }
    // Hooks below may add components, or destroy an ancestor (and with it this whole subtree):
    // the steps walk handles and skip what has gone.
    std::vector<Ref<GameObject>> alive(subtree.begin(), subtree.end());
    auto componentsOf = [](GameObject* o) {
        return std::vector<Ref<Component>>(o->components_.begin(), o->components_.end());
    };
    // 2. OnDisable for what was running, and stop routines.
    for (Ref<GameObject>& ref : alive) {
        if (!ref) continue;
        ref->activeInHierarchy_ = false;
        for (Ref<Component>& c : componentsOf(ref.get())) {
            if (c && live_ && c->engineState.enabledCalled) DisableComponent(c.get());
            if (c) StopRoutinesOf(c.get());
        }
    }
    // 3. OnDestroy, once, for components that were woken.
    if (live_)
        for (Ref<GameObject>& ref : alive) {
            if (!ref) continue;
            for (Ref<Component>& c : componentsOf(ref.get())) {
                if (c && c->engineState.awoken && !c->engineState.destroyed) {
                    c->engineState.destroyed = true;
                    c->OnDestroy();
                }
                if (c) StopRoutinesOf(c.get());  // OnDestroy must not leave routines behind
            }
        }
    if (!alive[0]) return;  // a hook destroyed an ancestor, and this subtree went with it
    // 4. Unlink and free, children before parents.
    if (Transform* p = go->transform()->parent())
        p->DetachChild(go->transform());
    else
        RemoveRoot(go);
    for (auto it = alive.rbegin(); it != alive.rend(); ++it) {
        GameObject* o = it->get();
        for (Component* c : o->components_) {
            RemoveFromHooks(c);
            if (c->engineState.startSlot >= 0) pendingStart_[c->engineState.startSlot] = nullptr;
        }
        delete o;
        --objectCount_;
    }
}

void Scene::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (!go || c == go->transform()) {
        Log::Error("Destroying the Transform of '{}' is not allowed; destroy the object instead",
                   c->name());
        return;
    }
    if (c->engineState.destroyed) return;
    if (go->engineDestroying_) return;  // its object's destruction calls its hooks and frees it
    // OnDisable and OnDestroy may destroy this component or its object again.
    Ref<Component> alive(c);
    if (live_ && c->engineState.enabledCalled) DisableComponent(c);
    if (!alive) return;
    StopRoutinesOf(c);
    if (live_ && c->engineState.awoken && !c->engineState.destroyed) {
        c->engineState.destroyed = true;
        c->OnDestroy();
        if (!alive) return;
    }
    c->engineState.destroyed = true;
    StopRoutinesOf(c);
    RemoveFromHooks(c);
    if (c->engineState.startSlot >= 0) pendingStart_[c->engineState.startSlot] = nullptr;
    auto& list = go->components_;
    list.erase(std::find(list.begin(), list.end(), c));
    go->hookMask_ = 0;
    for (Component* rest : list) go->hookMask_ |= rest->engineState.hookMask;
    delete c;
}

// ==== 6. Routines
// =================================================================================

CoroutineHandle Scene::StartRoutine(Component* owner, Coroutine routine) {
    if (!routine.valid()) return {};
    auto rec = std::make_unique<RoutineRecord>();
    RoutineRecord* r = rec.get();
    r->id = nextRoutineId_++;
    r->owner = owner;
    r->scene = this;
    r->handle = routine.Release();
    r->handle.promise().record = r;
    routines_.push_back(std::move(rec));
    routineById_[r->id] = r;
    CoroutineHandle h{r->id};
    Resume(r);
    // Resume may have finished the routine already.
    return routineById_.count(h.id) ? h : CoroutineHandle{};
}

void Scene::Resume(RoutineRecord* r) {
    r->running = true;
    r->wait = WaitKind::None;
    r->condition = nullptr;
    r->handle.resume();
    r->running = false;
    if (r->handle.promise().error) {
        try {
            std::rethrow_exception(r->handle.promise().error);
        } catch (const std::exception& e) {
            Log::Error("routine of '{}' failed: {}", r->owner ? r->owner->name() : "?", e.what());
        } catch (...) {
            Log::Error("routine of '{}' failed", r->owner ? r->owner->name() : "?");
        }
        r->stopRequested = true;
    }
    if (r->handle.done() || r->stopRequested) {
        FinishRoutine(r);
        return;
    }
}

void Scene::AwaitRoutine(RoutineRecord* parent, CoroutineHandle child) {
    auto it = routineById_.find(child.id);
    if (it == routineById_.end()) return;
    it->second->waiter = parent;
    parent->child = it->second;
    parent->wait = WaitKind::Routine;
}

void Scene::FinishRoutine(RoutineRecord* r) {
    if (!r->id) return;
    routineById_.erase(r->id);
    r->id = 0;
    if (r->handle) r->handle.destroy();
    r->handle = {};
    r->condition = nullptr;
    if (RoutineRecord* child = r->child) {  // stopped while awaiting a nested routine
        child->waiter = nullptr;
        r->child = nullptr;
        if (child->running)
            child->stopRequested = true;
        else
            FinishRoutine(child);
    }
    RoutineRecord* waiter = r->waiter;
    r->waiter = nullptr;
    r->owner = nullptr;
    ++freeRoutines_;
    if (waiter && waiter->id && !waiter->stopRequested) {
        waiter->child = nullptr;
        if (!waiter->running)
            Resume(waiter);
        else
            waiter->wait = WaitKind::None;
    }
}

void Scene::StopRoutine(CoroutineHandle h) {
    auto it = routineById_.find(h.id);
    if (it == routineById_.end()) return;
    RoutineRecord* r = it->second;
    if (r->running)
        r->stopRequested = true;
    else {
        r->stopRequested = true;  // no resuming the waiter of a routine stopped from outside
        if (RoutineRecord* w = r->waiter) {
            w->child = nullptr;
            r->waiter = nullptr;
            w->wait = WaitKind::None;  // the awaiting routine goes on at the next resume pass
            w->suspendFrame = Time::frameCount();
            w->wait = WaitKind::NextFrame;
        }
        FinishRoutine(r);
    }
}

void Scene::StopRoutinesOf(Component* owner) {
    if (routineById_.empty()) return;
    std::vector<RoutineRecord*> mine;
    for (auto& r : routines_)
        if (r->id && r->owner == owner) mine.push_back(r.get());
    for (RoutineRecord* r : mine) r->stopRequested = true;
    for (RoutineRecord* r : mine)
        if (r->id && !r->running) FinishRoutine(r);
}

void Scene::ResumeRoutines(WaitKind phase) {
    // Reclaim free slots once they dominate. Only here, before a pass: a routine finishing can
    // finish its nested routine and resume its caller, and those callers still hold records.
    if (freeRoutines_ > 64 && freeRoutines_ * 2 > routines_.size()) {
        bool anyRunning = false;
        for (auto& x : routines_) anyRunning |= (x->id && x->running);
        if (!anyRunning) {
            std::erase_if(routines_,
                          [](const std::unique_ptr<RoutineRecord>& x) { return x->id == 0; });
            freeRoutines_ = 0;
        }
    }
    if (routineById_.empty()) return;
    const int frame = Time::frameCount();
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineRecord* r = routines_[i].get();
        if (!r->id || r->running) continue;
        bool due = false;
        switch (r->wait) {
            case WaitKind::FixedUpdate:
                due = phase == WaitKind::FixedUpdate;
                break;
            case WaitKind::EndOfFrame:
                due = phase == WaitKind::EndOfFrame;
                break;
            case WaitKind::NextFrame:
            case WaitKind::None:
                due = phase == WaitKind::NextFrame && r->suspendFrame < frame;
                break;
            case WaitKind::Seconds:
                // A microsecond of slack: sums of float frame times land just short of exact
                // deadlines.
                due = phase == WaitKind::NextFrame && r->suspendFrame < frame &&
                      Time::timeAsDouble() + 1e-6 >= r->resumeAt;
                break;
            case WaitKind::RealSeconds:
                due = phase == WaitKind::NextFrame && r->suspendFrame < frame &&
                      Time::unscaledTime() + 1e-6 >= r->resumeAt;
                break;
            case WaitKind::Until:
                if (phase == WaitKind::NextFrame && r->suspendFrame < frame) {
                    // The condition may stop this routine, which drops the record's copy of it:
                    // call it from here.
                    std::function<bool()> condition = std::move(r->condition);
                    due = !condition || condition();
                    if (r->id && !due) r->condition = std::move(condition);
                }
                break;
            case WaitKind::Routine:
                break;
        }
        if (due && r->id) Resume(r);
    }
}

// ==== 7. Free functions
// ===========================================================================

namespace {
/// The object `obj` is or sits on, or null.
GameObject* ObjectOf(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) return go;
    if (auto* c = dynamic_cast<Component*>(obj)) return c->gameObject();
    return nullptr;
}

/// True (after logging) when `go` belongs to a cached prefab: the cache owns it, and destroying
/// it would leave every later Instantiate of that prefab without a template.
bool RefuseAssetDestroy(GameObject* go) {
    if (!go || !go->scene() || go->scene()->isLive()) return false;
    auto path = Resources::PathOf(go->transform()->root()->gameObject());
    if (!path) return false;
    Log::Error("Destroying '{}' of the prefab \"{}\" is not allowed; destroy its instance instead",
               go->name(), *path);
    return true;
}
}  // namespace

void Destroy(Object* obj, float delaySeconds) {
    if (!obj) return;
    GameObject* go = ObjectOf(obj);
    Scene* scene = go ? go->scene() : nullptr;
    if (!scene || RefuseAssetDestroy(go)) return;
    if (!scene->isLive()) {
        scene->DestroyImmediate(obj);  // nothing runs frames there
        return;
    }
    scene->QueueDestroy(obj, delaySeconds);
}

void DestroyImmediate(Object* obj) {
    if (!obj) return;
    GameObject* go = ObjectOf(obj);
    if (!go || !go->scene() || RefuseAssetDestroy(go)) return;
    go->scene()->DestroyImmediate(obj);
}

void DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    go = go->transform()->root()->gameObject();
    go->SetDontDestroyOnLoad(true);
}

}  // namespace engine
