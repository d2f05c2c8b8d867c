/*
 * Builds an object around its Transform and passes later changes on to the hierarchy or the scene.
 * Create has the scene make the object, then wake it. Added components go through Attach, which
 * records them here before the scene hears of them. The setters here return early when nothing
 * changes, so no needless notice goes out.
 */
#include "engine/core/GameObject.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene) {
    name_ = std::move(name);
    transform_ = new Transform();
    transform_->gameObject_ = this;
    // Pushed directly, not through Attach, so the scene gets no OnComponentAdded for the Transform
    // and hookMask_ stays 0.
    components_.push_back(transform_);
}

GameObject::~GameObject() {
    // Reverse order deletes the Transform, at index 0, last.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) delete *it;
}

GameObject* GameObject::Create(std::string name) {
    Scene* scene = Scene::Active();
    if (!scene) {
        Log::Error("GameObject::Create(\"{}\"): no running scene", name);
        scene = &Scene::Assets();
    }
    GameObject* go = scene->NewObject(std::move(name), nullptr);
    scene->Wake(go);
    return go;
}

void GameObject::SetName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    // A root has no parent, so its renaming notifies nobody.
    if (Transform* parent = transform_->parent()) parent->HierarchyChanged();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("GameObject \"{}\": layer {} is outside 0..31", name_, layer);
        return;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    transform_->hasChanged = true;  // systems that mirror the object re-read it
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    if (scene_) scene_->OnActiveChanged(this);
}

void GameObject::Attach(Component* c, uint32_t hookMask) {
    c->gameObject_ = this;
    c->engineState.hookMask = hookMask;
    // Masks accumulate: Update (2) and LateUpdate (4) give 6.
    hookMask_ |= hookMask;
    components_.push_back(c);
    // Comes last because Awake and OnEnable may run inside this call and need the owner, mask and
    // list entry in place.
    if (scene_) scene_->OnComponentAdded(c);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    Component* c = type.create();
    Attach(c, type.hookMask);
    return c;
}

}  // namespace engine
