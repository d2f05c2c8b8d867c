#pragma once
// Component: behaviour attached to a GameObject. Hooks and their order: engine/core/Lifecycle.h.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // ---- Reflection (every component type declares RAGSWING_COMPONENT) --------------------------
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }
    static void Reflect(TypeBuilder<Component>&) {}

    // ---- Owner
    // --------------------------------------------------------------------------------------
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    /// A component's own switch. Disabled components get no frame hooks (contact hooks still come).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // ---- Routines
    // --------------------------------------------------------------------------------
    /// Runs the routine up to its first wait, then resumes it as its waits finish. The routine is
    /// owned by this component: it stops when the component is destroyed or its object switched
    /// off.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();
    /// Calls `action` once after `seconds` of game time, unless stopped or this component dies
    /// first.
    CoroutineHandle Delay(float seconds, std::function<void()> action);

    // ---- Hooks (public so the engine can tell which ones a type overrides) ----------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    /// Which frame and contact hooks type T overrides (HookBits), known at compile time.
    template <class T>
    static constexpr uint32_t HookMaskOf();

    // Engine bookkeeping (Scene only).
    struct EngineState {
        uint32_t hookMask = 0;
        int hookSlot[kFrameHookCount] = {-1, -1, -1};
        int startSlot = -1;
        bool awoken = false;
        bool started = false;
        bool enabledCalled = false;  // OnEnable ran and OnDisable has not
        bool destroyed = false;      // OnDestroy ran
    };
    EngineState engineState;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;

    static Coroutine DelayRoutine(float seconds, std::function<void()> action);
};

// A hook counts as overridden when T (or a base between T and Component) declares it: the member
// pointer then names that class instead of Component.
#define RAGSWING_HOOK_BIT(hook, bit) \
    (std::is_same_v<decltype(&T::hook), decltype(&Component::hook)> ? 0u : (bit))

template <class T>
constexpr uint32_t Component::HookMaskOf() {
    return RAGSWING_HOOK_BIT(FixedUpdate, kHookFixedUpdate) |
           RAGSWING_HOOK_BIT(Update, kHookUpdate) | RAGSWING_HOOK_BIT(LateUpdate, kHookLateUpdate) |
           RAGSWING_HOOK_BIT(OnTriggerEnter, kHookTriggerEnter) |
           RAGSWING_HOOK_BIT(OnTriggerStay, kHookTriggerStay) |
           RAGSWING_HOOK_BIT(OnTriggerExit, kHookTriggerExit) |
           RAGSWING_HOOK_BIT(OnCollisionEnter, kHookCollisionEnter) |
           RAGSWING_HOOK_BIT(OnCollisionStay, kHookCollisionStay) |
           RAGSWING_HOOK_BIT(OnCollisionExit, kHookCollisionExit);
}

#undef RAGSWING_HOOK_BIT

/// `c` as a T, or null: what dynamic_cast<T*> gives. A component type with a registry entry of
/// its own is found by walking the entry's chain of bases, pointer steps only: GetComponent runs
/// thousands of times a frame, and a failed dynamic_cast compares type names. Other types (an
/// interface a component also implements) take dynamic_cast.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T> && requires { T::StaticType(); }) {
        // Null when T::StaticType() is a base's entry (T declared no entry of its own).
        static const TypeInfo* const own =
            T::StaticType().cppType && *T::StaticType().cppType == typeid(T) ? &T::StaticType()
                                                                               : nullptr;
        if (own) return c && c->GetType().IsA(*own) ? static_cast<T*>(c) : nullptr;
    }
    return dynamic_cast<T*>(c);
}

}  // namespace engine

// Declares a component type: its reflection entry point and its base for field inheritance.
// Put it first in the class body; define the type once in a .cpp with RAGSWING_REGISTER_COMPONENT.
#define RAGSWING_COMPONENT(Type, BaseType)               \
public:                                                  \
    using Super = BaseType;                              \
    static const ::engine::TypeInfo& StaticType();       \
    const ::engine::TypeInfo& GetType() const override { \
        return StaticType();                             \
    }                                                    \
                                                         \
private:

// Defines Type's reflection entry: the type registry entry built from Type::Reflect (if the
// type declares one; otherwise its base's fields only) and a factory for loading by name.
#define RAGSWING_REGISTER_COMPONENT(Type)                                                       \
    const ::engine::TypeInfo& Type::StaticType() {                                              \
        static const ::engine::TypeInfo& info =                                                 \
            ::engine::TypeRegistry::RegisterComponent<Type, Type::Super>(#Type);                \
        return info;                                                                            \
    }                                                                                           \
    namespace {                                                                                 \
    [[maybe_unused]] const ::engine::TypeInfo& ragswing_registered_##Type = Type::StaticType(); \
    }
