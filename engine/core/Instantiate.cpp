// Instantiate: clones an object tree (a prefab template or a live object) through the reflected
// fields, remaps references that point inside the tree, then wakes the clone.

#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

class CloneMap final : public RemapContext {
public:
    Object* Map(Object* source) const override {
        auto it = map.find(source);
        return it == map.end() ? source : it->second;
    }
    std::unordered_map<Object*, Object*> map;
    std::vector<Component*> cloned;
};

GameObject* CloneTree(const GameObject* src, Scene& dst, Transform* parent, CloneMap& m) {
    GameObject* go = dst.NewObject(src->name(), parent);
    go->SetTag(src->tag());
    go->SetLayer(src->layer());
    // Switched on at the end, by Wake; until then nothing runs.
    if (!src->activeSelf()) go->SetActive(false);
    Transform* t = go->transform();
    const Transform* st = src->transform();
    t->SetLocalPositionAndRotation(st->localPosition(), st->localRotation());
    t->SetLocalScale(st->localScale());
    m.map[const_cast<GameObject*>(src)] = go;
    m.map[const_cast<Transform*>(st)] = t;

    for (Component* sc : src->components()) {
        if (sc == st) continue;
        const TypeInfo& type = sc->GetType();
        if (!type.create) {
            Log::Error("Instantiate: component type \"{}\" of '{}' cannot be created", type.name,
                       src->name());
            continue;
        }
        Component* c = type.create();
        for (const FieldInfo& f : type.fields) f.ops.copy(f.access(c), f.access(sc));
        c->SetEnabled(sc->enabled());
        m.map[sc] = c;
        m.cloned.push_back(c);
        go->Attach(c, type.hookMask);  // the clone is not awake yet: no hooks run here
    }
    for (Transform* child : st->children()) CloneTree(child->gameObject(), dst, t, m);
    return go;
}

}  // namespace

GameObject* CloneWithoutWaking(const GameObject* original, Scene& scene, Transform* parent) {
    if (!original) return nullptr;
    CloneMap m;
    GameObject* go = CloneTree(original, scene, parent, m);
    for (Component* c : m.cloned) {
        const TypeInfo& type = c->GetType();
        for (const FieldInfo& f : type.fields)
            if (f.ops.remap) f.ops.remap(f.access(c), m);
    }
    return go;
}

GameObject* InstantiateImpl(const GameObject* original, Transform* parent, bool worldSpace,
                            const Vector3* position, const Quaternion* rotation) {
    if (!original) {
        Log::Error("Instantiate: the object to clone is null");
        return nullptr;
    }
    Scene* scene = Scene::Active();
    if (!scene) {
        Log::Error("Instantiate: no running scene");
        return nullptr;
    }
    if (parent && parent->gameObject()->scene() != scene) parent = nullptr;
    // Nothing wakes until the whole tree, its references and its placement exist.
    GameObject* go = CloneWithoutWaking(original, *scene, nullptr);
    // Without a position the template's local placement is kept under the parent (or its world
    // placement with worldSpace), as the big engines do.
    if (parent) go->transform()->SetParent(parent, worldSpace);
    if (position && rotation) go->transform()->SetPositionAndRotation(*position, *rotation);
    Ref<GameObject> alive(go);  // a creation hook may destroy the clone
    scene->Wake(go);
    return alive.get();
}

GameObject* Instantiate(const GameObject* original, Transform* parent,
                        bool instantiateInWorldSpace) {
    return InstantiateImpl(original, parent, instantiateInWorldSpace, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    return InstantiateImpl(original, parent, true, &position, &rotation);
}

}  // namespace engine
