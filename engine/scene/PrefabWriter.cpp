/*
 * Turns live objects into JSON by a depth-first walk in which each call writes one object's
 * settings, then its components, then its children. A single TreeWriter serves the whole walk:
 * field codecs receive it as their context and can ask PathOf for the text of a reference, which
 * is worked out from the root list given at construction. Component fields are compared with those
 * of a freshly created component of the same type, whose JSON is cached for the length of the
 * walk.
 */
#include "engine/scene/PrefabWriter.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/base/Paths.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/scene/LayerNames.h"

namespace engine {

namespace {

// Exact comparisons: the math types' == tolerates small differences a writer must keep.
bool Same(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
// q and -q are the same rotation, so a w of -1 counts as identity too and is left out.
bool IsIdentity(const Quaternion& q) {
    return q.x == 0 && q.y == 0 && q.z == 0 && (q.w == 1 || q.w == -1);
}

class TreeWriter final : public WriteContext {
public:
    TreeWriter(std::vector<const GameObject*> roots, bool sceneRoots)
        : roots_(std::move(roots)), sceneRoots_(sceneRoots) {}

    // Climbs from the object to the first listed root, gathering names leaf first, then joins them
    // in reverse. For Lens under Rig under root Camera the result is "Rig/Lens", or
    // "Camera/Rig/Lens" with scene roots; the root itself gives "" or "Camera". A component is
    // named by its object's path.
    std::optional<std::string> PathOf(const Object* obj) override {
        const GameObject* go = dynamic_cast<const GameObject*>(obj);
        if (auto* c = dynamic_cast<const Component*>(obj)) go = c->gameObject();
        if (!go) return std::nullopt;
        std::vector<const std::string*> names;
        for (const Transform* t = go->transform(); t; t = t->parent()) {
            const GameObject* cur = t->gameObject();
            for (const GameObject* root : roots_)
                if (cur == root) {
                    if (sceneRoots_) names.push_back(&cur->name());
                    std::string path;
                    for (auto it = names.rbegin(); it != names.rend(); ++it) {
                        if (!path.empty()) path += '/';
                        path += **it;
                    }
                    return path;
                }
            names.push_back(&cur->name());
        }
        return std::nullopt;  // outside the tree being written
    }

    nlohmann::json Object(const GameObject* go) {
        nlohmann::json j = nlohmann::json::object();
        j["name"] = go->name();
        if (go->tag() != "Untagged") j["tag"] = go->tag();
        if (go->layer() != 0) {
            const std::string layerName = LayerNames::LayerToName(go->layer());
            // A layer without a name is written by number; TreeReader accepts either form.
            if (layerName.empty())
                j["layer"] = go->layer();
            else
                j["layer"] = layerName;
        }
        if (!go->activeSelf()) j["active"] = false;
        const Transform* t = go->transform();
        nlohmann::json tj = nlohmann::json::object();
        if (!Same(t->localPosition(), Vector3::zero))
            FieldCodec<Vector3>::Write(t->localPosition(), tj["position"], *this);
        if (!IsIdentity(t->localRotation()))
            FieldCodec<Quaternion>::Write(t->localRotation(), tj["rotation"], *this);
        if (!Same(t->localScale(), Vector3::one))
            FieldCodec<Vector3>::Write(t->localScale(), tj["scale"], *this);
        if (!tj.empty()) j["transform"] = std::move(tj);

        nlohmann::json comps = nlohmann::json::array();
        for (const Component* c : go->components()) {
            // The transform has its own entry above, and TreeReader refuses one listed as a
            // component.
            if (c == t) continue;
            const TypeInfo& type = c->GetType();
            const nlohmann::json& defaults = DefaultsOf(type);
            nlohmann::json cj = {{"type", type.name}};
            if (!c->enabled()) cj["enabled"] = false;
            for (const FieldInfo& f : type.fields) {
                nlohmann::json v;
                f.ops.write(f.access(const_cast<Component*>(c)), v, *this);
                auto d = defaults.find(f.name);
                // Compared as JSON, so a field is dropped just when its written form matches the
                // default's. A type that can't be created has no defaults and keeps all its
                // fields.
                if (d != defaults.end() && *d == v) continue;
                cj[f.name] = std::move(v);
            }
            comps.push_back(std::move(cj));
        }
        if (!comps.empty()) j["components"] = std::move(comps);

        nlohmann::json children = nlohmann::json::array();
        for (const Transform* child : t->children())
            children.push_back(Object(child->gameObject()));
        if (!children.empty()) j["children"] = std::move(children);
        return j;
    }

private:
    // Each field of a fresh component, written once per type: what "default" means.
    const nlohmann::json& DefaultsOf(const TypeInfo& type) {
        auto it = defaults_.find(&type);
        if (it != defaults_.end()) return it->second;
        nlohmann::json d = nlohmann::json::object();
        if (type.create) {
            std::unique_ptr<Component> fresh(type.create());
            for (const FieldInfo& f : type.fields)
                f.ops.write(f.access(fresh.get()), d[f.name], *this);
        }
        // Map nodes stay put on insertion, so the reference held by Object outlives later
        // additions.
        return defaults_.emplace(&type, std::move(d)).first->second;
    }

    std::vector<const GameObject*> roots_;
    bool sceneRoots_;
    std::map<const TypeInfo*, nlohmann::json> defaults_;
};

}  // namespace

nlohmann::json PrefabWriter::WriteObject(const GameObject* root) {
    if (!root) return nullptr;
    // Only this root is listed, so a reference to anything outside its subtree has no path.
    TreeWriter w({root}, false);
    return w.Object(root);
}

nlohmann::json PrefabWriter::WriteScene(const std::vector<GameObject*>& roots) {
    // All roots are known before the first is written, so a reference may point to a root later in
    // the list.
    TreeWriter w(std::vector<const GameObject*>(roots.begin(), roots.end()), true);
    nlohmann::json list = nlohmann::json::array();
    for (const GameObject* root : roots) list.push_back(w.Object(root));
    return {{"objects", std::move(list)}};
}

bool PrefabWriter::SavePrefab(const GameObject* root, const std::filesystem::path& file) {
    return Paths::WriteFileAtomic(file, WriteObject(root).dump(2) + "\n");
}

}  // namespace engine
