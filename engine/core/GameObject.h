#pragma once
// GameObject: a named thing in the scene with a Transform, a tag, a layer, an active flag,
// child objects and components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    /// Creates an active, empty object (with its Transform) at the root of the active scene.
    static GameObject* Create(std::string name = "GameObject");
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    /// Renaming changes the paths that lead through this object (see Transform::Find).
    void SetName(std::string name) override;

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// 0..31; see LayerMask for names.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switches the object (and so its subtree) on or off, calling OnEnable/OnDisable as needed.
    void SetActive(bool value);

    // ---- Components
    // ----------------------------------------------------------------------------------
    /// Adds a component; on an active object its Awake and OnEnable run before this returns.
    template <class T>
    T* AddComponent() {
        T* c = new T();
        Attach(c, Component::HookMaskOf<T>());
        return c;
    }
    /// Adds a component by reflected type (prefab loading); null for unknown or abstract types.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (Component* c : components_)
            if (T* t = ComponentCast<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (T* t = ComponentCast<T>(c)) out.push_back(t);
        return out;
    }
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    /// Depth first, this object first, children in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    /// This object first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<Component*>& components() const { return components_; }
    /// The HookBits of its components together, so that the physics world passes over objects
    /// that hear no contacts without visiting their components.
    uint32_t hookMask() const { return hookMask_; }

    /// Set by DontDestroyOnLoad on a root: it survives Scene::UnloadAllExceptPersistent.
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    void SetDontDestroyOnLoad(bool v) { dontDestroyOnLoad_ = v; }

    /// Engine internal (cloning, loading): adds an already created component.
    void Attach(Component* c, uint32_t hookMask);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    explicit GameObject(Scene* scene, std::string name);

    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<Component*> components_;  // [0] is the Transform
    uint32_t hookMask_ = 0;               // recounted when a component goes
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true once placed in a live scene and woken
    bool dontDestroyOnLoad_ = false;
    bool engineDestroying_ = false;
    bool awaitingWake_ = true;  // built but not yet placed in the live scene (see Scene::Wake)
};

// ---- Component lookups that walk the hierarchy (need Transform)
// --------------------------------------
}  // namespace engine

#include "engine/core/Transform.h"

namespace engine {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (Component* c : components_)
        if (T* t = ComponentCast<T>(c)) out.push_back(t);
    for (Transform* child : transform_->children())
        child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

// Component forwards.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
