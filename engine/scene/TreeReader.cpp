// TreeReader: the object format read into game objects.
//
// Index
//   1. The stack of files being loaded (nesting cycles, error context)
//   2. Errors and paths
//   3. Objects
//   4. Object settings and transforms
//   5. Components
//   6. Prefab instances and their overrides
//   7. References

#include "engine/scene/TreeReader.h"

#include <filesystem>
#include <set>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/scene/LayerNames.h"

namespace engine {

namespace {

// ==== 1. The stack of files being loaded =========================================================

// Files whose load is under way, outermost first. A nested prefab loads (through Resources) while
// the file that nests it is still being read.
std::vector<TreeReader*>& LoadStack() {
    // Holds plain pointers that own nothing: each reader adds itself on construction and takes
    // itself out on destruction.
    thread_local std::vector<TreeReader*> stack;  // each runtime's thread loads its own files
    return stack;
}

// A key outside its list fails the read, so a misspelt one is reported instead of being ignored. A
// new key has to be added here as well as to the code that reads it.
const std::set<std::string, std::less<>> kObjectKeys = {
    "name", "tag", "layer", "active", "transform", "components", "children"};
const std::set<std::string, std::less<>> kInstanceKeys = {
    "prefab", "name", "tag", "layer", "active", "transform", "set", "components", "children"};
// There is no "name", "components" or "children" here: an override changes what the prefab already
// has and can neither rename nor add.
const std::set<std::string, std::less<>> kOverrideKeys = {
    "path", "component", "enabled", "fields", "active", "tag", "layer", "transform"};

constexpr size_t kMaxDepth = 256;  ///< object levels in one file

std::string LastSegment(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Pops what a scope pushed, on every way out.
struct PathScope {
    std::vector<std::string>& path;
    size_t size;
    // Remembers the length at entry. Entries below it must be left in place, since resize on a
    // shorter list would fill it up with empty names.
    explicit PathScope(std::vector<std::string>& p) : path(p), size(p.size()) {}
    ~PathScope() { path.resize(size); }
};

}  // namespace

TreeReader::TreeReader(std::string file, std::string resourcePath, Scene& scene)
    : file_(std::move(file)), resourcePath_(std::move(resourcePath)), scene_(scene) {
    // The stack keeps this address, so a reader has to stay where it was built until it is
    // destroyed.
    LoadStack().push_back(this);
}

TreeReader::~TreeReader() {
    auto& stack = LoadStack();
    if (!stack.empty() && stack.back() == this)
        stack.pop_back();
    else
        std::erase(stack, this);
}

// Readers without a resource path are passed over, so an empty argument never matches.
bool TreeReader::IsLoading(std::string_view resourcePath) {
    for (const TreeReader* r : LoadStack())
        if (!r->resourcePath_.empty() && r->resourcePath_ == resourcePath) return true;
    return false;
}

TreeReader* TreeReader::Innermost() {
    return LoadStack().empty() ? nullptr : LoadStack().back();
}

// Removes what a failed read left in the scene; the caller has to ask for it, since ReadObject
// returns null without cleaning up. Handles whose object is already gone are skipped, and the
// cleared list makes a second call do nothing.
void TreeReader::DestroyBuiltRoots() {
    for (Ref<GameObject>& root : builtRoots_)
        if (GameObject* go = root.get()) DestroyImmediate(go);
    builtRoots_.clear();
}

// ==== 2. Errors and paths ========================================================================

std::string TreeReader::ObjectPath() const {
    std::string out;
    for (const std::string& part : objectPath_) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

std::string TreeReader::FieldPath() const {
    std::string out;
    for (const std::string& part : fieldPath_) {
        // An index joins the part before it without a dot: "components" and "[1]" give
        // "components[1]", while "Rotator" and "speed" give "Rotator.speed".
        if (!out.empty() && part.front() != '[') out += '.';
        out += part;
    }
    return out;
}

void TreeReader::Report(const std::string& objectPath, const std::string& fieldPath,
                        std::string_view message) {
    if (failed_) return;  // only the first problem is reported: later ones often follow from it
    failed_ = true;
    // Empty parts are left out. A full line reads "Main.scene.json: Camera/Rig: Rotator.speed:
    // invalid value".
    std::string line = file_;
    if (!objectPath.empty()) line += ": " + objectPath;
    if (!fieldPath.empty()) line += ": " + fieldPath;
    line += ": ";
    line += message;
    // Where this file was nested from, innermost first.
    auto& stack = LoadStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        // The outer readers are paused in the middle of an instance, so their object paths still
        // show which one brought this file in.
        if (*it == this) continue;
        line += " (nested in " + (*it)->file_;
        if (!(*it)->objectPath_.empty()) line += ": " + (*it)->ObjectPath();
        line += ")";
    }
    Log::Message(LogLevel::Error, line);
}

void TreeReader::Error(std::string_view message) {
    Report(ObjectPath(), FieldPath(), message);
}

void TreeReader::FileError(std::string_view message) {
    Report({}, {}, message);
}

std::optional<nlohmann::json> TreeReader::ParseFile(std::string_view text) {
    JsonError error;
    std::optional<nlohmann::json> doc = ParseJson(text, error, {.comments = true});
    if (!doc) FileError("invalid JSON: " + error.Describe());
    return doc;
}

void TreeReader::PushField(std::string_view name) {
    // An empty key is shown as "?", which also lets FieldPath read the first character of each
    // part.
    fieldPath_.emplace_back(name.empty() ? std::string("?") : std::string(name));
}

void TreeReader::PopField() {
    if (!fieldPath_.empty()) fieldPath_.pop_back();
}

// ==== 3. Objects =================================================================================

GameObject* TreeReader::ReadObject(const nlohmann::json& j, Transform* parent,
                                   const std::string& defaultName) {
    PathScope objectScope(objectPath_);
    if (!j.is_object()) {
        Error("expected an object, got " + detail::DescribeJson(j));
        return nullptr;
    }
    // Reading recurses per level: a runaway file must not exhaust the stack.
    if (objectPath_.size() >= kMaxDepth) {
        // This object is not on the path yet: a root sees 0, level 256 sees 255 and passes, level
        // 257 sees 256 and stops. A nested prefab has a reader of its own, so its count starts
        // again.
        Error("objects nested more than " + std::to_string(kMaxDepth) + " levels deep");
        return nullptr;
    }
    // Decided before the key check, because an instance allows keys that a plain object does not.
    if (j.contains("prefab")) return ReadInstance(j, parent, defaultName);

    std::string name = defaultName.empty() ? std::string("GameObject") : defaultName;
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) {
            objectPath_.push_back(name);
            PushField("name");
            detail::TypeMismatch(*this, "a string", *it);
            PopField();
            return nullptr;
        }
        name = it->get<std::string>();
    }
    objectPath_.push_back(name);
    // Checked before the object is created, so an unknown key leaves nothing behind for this
    // object.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!kObjectKeys.count(it.key())) {
            PushField(it.key());
            Error("unknown field \"" + it.key() + "\" of an object");
            PopField();
            return nullptr;
        }

    GameObject* go = scene_.NewObject(name, parent);
    // Only roots are listed: children hang below a parent and go with it. The root is listed
    // before the rest is read, so a failure further down can still be cleaned up.
    if (!parent) builtRoots_.push_back(go);
    if (!ApplyObjectSettings(go, j) || !ReadAddedComponents(go, j) || !ReadChildren(go, j))
        return nullptr;
    return go;
}

bool TreeReader::ReadChildren(GameObject* go, const nlohmann::json& j) {
    auto it = j.find("children");
    if (it == j.end()) return true;
    if (!it->is_array()) {
        PushField("children");
        detail::TypeMismatch(*this, "a list of objects", *it);
        PopField();
        return false;
    }
    for (const nlohmann::json& child : *it)
        if (!ReadObject(child, go->transform(), {})) return false;
    return true;
}

// ==== 4. Object settings and transforms ==========================================================

bool TreeReader::ApplyObjectSettings(GameObject* go, const nlohmann::json& j) {
    // Shared by plain objects, prefab instances and overrides. Only keys that are present change
    // anything, so an instance keeps its prefab's value for the rest. Returns false once a problem
    // is reported; settings applied before it stay until the roots are destroyed.
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) {
            PushField("tag");
            detail::TypeMismatch(*this, "a string", *it);
            PopField();
            return false;
        }
        go->SetTag(it->get<std::string>());
    }
    if (auto it = j.find("layer"); it != j.end()) {
        PushField("layer");
        // The branches below report but do not return, so the pop runs for all of them and the one
        // failed_ check keeps a bad number from SetLayer. For -3, Error sets failed_, layer
        // becomes -3, and the method returns false before using it.
        int layer = -1;
        if (it->is_number_integer()) {
            const int64_t n = it->get<int64_t>();
            if (n < 0 || n >= LayerNames::kLayerCount)
                Error("layer " + std::to_string(n) + " is outside 0..31");
            layer = static_cast<int>(n);
        } else if (it->is_string()) {
            layer = LayerNames::NameToLayer(it->get<std::string>());
            if (layer < 0) Error("unknown layer \"" + it->get<std::string>() + "\"");
        } else {
            detail::TypeMismatch(*this, "a layer name or number", *it);
        }
        PopField();
        if (failed_) return false;
        go->SetLayer(layer);
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) {
            PushField("active");
            detail::TypeMismatch(*this, "a bool", *it);
            PopField();
            return false;
        }
        go->SetActive(it->get<bool>());  // an object not yet woken only records the flag
    }
    if (auto it = j.find("transform"); it != j.end())
        if (!ReadTransform(go->transform(), *it)) return false;
    return true;
}

bool TreeReader::ReadTransform(Transform* t, const nlohmann::json& j) {
    PushField("transform");
    struct Pop {
        TreeReader& r;
        ~Pop() { r.PopField(); }
    } pop{*this};
    // The comma runs the report first and then yields false; the methods below use the same form,
    // with nullptr where they return an object.
    if (!j.is_object()) return detail::TypeMismatch(*this, "an object", j), false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        PushField(it.key());
        bool ok = false;
        if (it.key() == "position") {
            // Each value is read into a local and set only on success, so a bad one never reaches
            // the transform.
            Vector3 p;
            if ((ok = FieldCodec<Vector3>::Read(p, *it, *this))) t->SetLocalPosition(p);
        } else if (it.key() == "rotation") {
            Quaternion q;
            if ((ok = FieldCodec<Quaternion>::Read(q, *it, *this))) t->SetLocalRotation(q);
        } else if (it.key() == "scale") {
            Vector3 s;
            if ((ok = FieldCodec<Vector3>::Read(s, *it, *this))) t->SetLocalScale(s);
        } else {
            Error("unknown field \"" + it.key() + "\" of a transform");
        }
        PopField();
        if (!ok) return false;
    }
    return true;
}

// ==== 5. Components ==============================================================================

bool TreeReader::ReadAddedComponents(GameObject* go, const nlohmann::json& j) {
    auto it = j.find("components");
    if (it == j.end()) return true;
    if (!it->is_array()) {
        PushField("components");
        detail::TypeMismatch(*this, "a list of components", *it);
        PopField();
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i)
        if (!ReadComponent(go, (*it)[i], i)) return false;
    return true;
}

bool TreeReader::ReadComponent(GameObject* go, const nlohmann::json& j, size_t index) {
    // Until the type is known, errors are placed by index, as in "components[1]"; after that by
    // type name, as in "Rotator.enabled". The scope restores the path on each early return.
    PathScope fieldScope(fieldPath_);
    PushField("components");
    PushField("[" + std::to_string(index) + "]");
    if (!j.is_object()) return detail::TypeMismatch(*this, "a component object", j), false;
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string())
        return Error("a component needs \"type\": a component type name"), false;
    const std::string typeName = typeIt->get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->isComponent)
        return Error("unknown component type \"" + typeName + "\""), false;
    if (type == &Transform::StaticType())
        return Error("every object has a Transform: set it with \"transform\""), false;
    if (!type->create) return Error("component type \"" + typeName + "\" is abstract"), false;

    fieldPath_.resize(fieldScope.size);
    PushField(typeName);
    bool enabled = true;
    if (auto it = j.find("enabled"); it != j.end()) {
        PushField("enabled");
        if (!it->is_boolean()) return detail::TypeMismatch(*this, "a bool", *it), false;
        enabled = it->get<bool>();
        PopField();
    }
    // Created only after the last check that can return early, so no component is left without an
    // owner.
    Component* c = type->create();
    c->SetEnabled(enabled);         // not attached yet: only the flag changes
    go->Attach(c, type->hookMask);  // the object is not woken yet: no hooks run
    // ReadComponentFields pushes the type name itself; without this cut the path would read
    // "Rotator.Rotator.speed".
    fieldPath_.resize(fieldScope.size);
    return ReadComponentFields(c, j, true);
}

// Shared by component entries and overrides. In an entry "type" and "enabled" sit beside the
// fields and are skipped; in an override's "fields" object they are looked up like other fields.
// Values are read one by one straight into the component, so those before a failure stay changed.
bool TreeReader::ReadComponentFields(Component* c, const nlohmann::json& j, bool skipReserved) {
    const TypeInfo& type = c->GetType();
    PathScope fieldScope(fieldPath_);
    PushField(type.name);
    if (!j.is_object()) return detail::TypeMismatch(*this, "an object of field values", j), false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (skipReserved && (it.key() == "type" || it.key() == "enabled")) continue;
        PushField(it.key());
        const FieldInfo* f = type.FindField(it.key());
        if (!f) return Error("unknown field \"" + it.key() + "\" of " + type.name), false;
        if (!f->ops.read(f->access(c), *it, *this)) {
            if (!failed_) Error("invalid value");
            return false;
        }
        if (failed_) return false;
        PopField();
    }
    return true;
}

// ==== 6. Prefab instances and their overrides ====================================================

GameObject* TreeReader::ReadInstance(const nlohmann::json& j, Transform* parent,
                                     const std::string& defaultName) {
    // objectPath_ is restored by the caller's scope.
    const nlohmann::json& prefabJ = j["prefab"];
    // Looked up with contains first, since operator[] on a const object must not be given a
    // missing key.
    const nlohmann::json* nameJ = j.contains("name") ? &j["name"] : nullptr;
    std::string prefab = prefabJ.is_string() ? prefabJ.get<std::string>() : std::string();
    // This name only serves errors until the clone exists: the given name, else the default, else
    // the last part of the prefab path, else "?".
    std::string shownName = prefab.empty() ? std::string("?") : LastSegment(prefab);
    if (nameJ && nameJ->is_string())
        shownName = nameJ->get<std::string>();
    else if (!defaultName.empty())
        shownName = defaultName;
    objectPath_.push_back(shownName);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!kInstanceKeys.count(it.key())) {
            PushField(it.key());
            Error("unknown field \"" + it.key() + "\" of a prefab instance");
            return nullptr;
        }
    if (nameJ && !nameJ->is_string()) {
        PushField("name");
        detail::TypeMismatch(*this, "a string", *nameJ);
        return nullptr;
    }

    PathScope fieldScope(fieldPath_);
    PushField("prefab");
    if (!prefabJ.is_string())
        return detail::TypeMismatch(*this, "a resource path", prefabJ), nullptr;
    if (prefab.empty() || prefab.find("..") != std::string::npos)
        return Error("\"" + prefab + "\" is not a resource path"), nullptr;
    // A prefab that is already being loaded further out would nest itself forever.
    auto& stack = LoadStack();
    // With Door nesting Frame and Frame nesting Door, the stack holds Door and Frame: the match is
    // at 0 and the message says "Door -> Frame -> Door". Files further out than the match are not
    // listed.
    for (size_t i = 0; i < stack.size(); ++i) {
        if (stack[i]->resourcePath_ != prefab) continue;
        std::string chain;
        for (size_t k = i; k < stack.size(); ++k) chain += stack[k]->resourcePath_ + " -> ";
        return Error("nesting cycle: " + chain + prefab), nullptr;
    }
    if (!Resources::Exists<GameObject>(prefab))
        return Error("missing prefab \"" + prefab + "\""), nullptr;
    GameObject* templ = Resources::LoadPrefabRoot(prefab);
    if (!templ) {
        // Set directly, as Error would log a second line for the same problem.
        failed_ = true;  // the nested file's load has logged its own line
        return nullptr;
    }
    fieldPath_.resize(fieldScope.size);

    GameObject* go = CloneWithoutWaking(templ, scene_, parent);
    if (!parent) builtRoots_.push_back(go);
    if (nameJ)
        go->SetName(nameJ->get<std::string>());
    else if (!defaultName.empty())
        go->SetName(defaultName);  // a variant's root is named after its own file
    // Replaces the provisional name, since the template may have supplied the real one.
    objectPath_.back() = go->name();
    if (!ApplyObjectSettings(go, j)) return nullptr;
    // Overrides run before components and children are added, so their paths and component
    // searches meet only what the prefab brought. A later "set" entry sees the changes of earlier
    // ones.
    if (auto it = j.find("set"); it != j.end()) {
        if (!it->is_array()) {
            PushField("set");
            detail::TypeMismatch(*this, "a list of overrides", *it);
            return nullptr;
        }
        for (size_t i = 0; i < it->size(); ++i)
            if (!ReadOverride(go, (*it)[i], i)) return nullptr;
    }
    if (!ReadAddedComponents(go, j) || !ReadChildren(go, j)) return nullptr;
    return go;
}

bool TreeReader::ReadOverride(GameObject* instance, const nlohmann::json& e, size_t index) {
    PathScope objectScope(objectPath_);
    PathScope fieldScope(fieldPath_);
    PushField("set");
    PushField("[" + std::to_string(index) + "]");
    if (!e.is_object()) return detail::TypeMismatch(*this, "an override object", e), false;
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!kOverrideKeys.count(it.key())) {
            PushField(it.key());
            return Error("unknown field \"" + it.key() + "\" of an override"), false;
        }
    auto pathIt = e.find("path");
    if (pathIt == e.end() || !pathIt->is_string()) {
        PushField("path");
        return Error(
                   "an override needs \"path\": the object's path in the instance (\"\" for "
                   "its root)"),
               false;
    }
    const std::string path = pathIt->get<std::string>();
    // An empty path means the instance's root; others are looked up from the root, whose own name
    // is not part of the path.
    Transform* target = path.empty() ? instance->transform() : instance->transform()->Find(path);
    if (!target) {
        PushField("path");
        return Error("no object \"" + path + "\" in this instance"), false;
    }
    // From here errors name the overridden object itself.
    for (size_t b = 0; !path.empty() && b <= path.size();) {
        // For "Arm/Hand" the first pass pushes "Arm" and moves b to 4; the second finds no slash,
        // takes s as 8, pushes "Hand" and ends with b at 9. An empty path skips the loop, as the
        // root is already on the path.
        size_t s = path.find('/', b);
        if (s == std::string::npos) s = path.size();
        objectPath_.push_back(path.substr(b, s - b));
        b = s + 1;
    }
    fieldPath_.resize(fieldScope.size);
    GameObject* go = target->gameObject();
    if (!ApplyObjectSettings(go, e)) return false;

    auto compIt = e.find("component");
    if (compIt == e.end()) {
        if (e.contains("fields") || e.contains("enabled")) {
            PushField(e.contains("fields") ? "fields" : "enabled");
            return Error("\"fields\" and \"enabled\" need \"component\": the component type"),
                   false;
        }
        return true;
    }
    PushField("component");
    if (!compIt->is_string())
        return detail::TypeMismatch(*this, "a component type name", *compIt), false;
    const std::string typeName = compIt->get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->isComponent)
        return Error("unknown component type \"" + typeName + "\""), false;
    Component* c = nullptr;
    // Takes the first component whose type is the named one or derives from it; a second match on
    // the same object cannot be reached.
    for (Component* candidate : go->components())
        if (candidate->GetType().IsA(*type)) {
            c = candidate;
            break;
        }
    if (!c) return Error("this object has no " + typeName), false;
    PopField();

    if (auto it = e.find("enabled"); it != e.end()) {
        PushField(typeName);
        PushField("enabled");
        if (!it->is_boolean()) return detail::TypeMismatch(*this, "a bool", *it), false;
        c->SetEnabled(it->get<bool>());
        fieldPath_.resize(fieldScope.size);
    }
    if (auto it = e.find("fields"); it != e.end()) {
        if (!it->is_object()) {
            PushField("fields");
            return detail::TypeMismatch(*this, "an object of field values", *it), false;
        }
        // A field read twice would leave the first read's pending references pointing into
        // storage the second read replaced.
        for (auto f = it->begin(); f != it->end(); ++f)
            if (!overridden_.insert({c, f.key()}).second) {
                // The pair is component and field name, so the clash is found even when two
                // entries name the component by different types, such as a base and a derived one.
                // It is checked before any field of this entry is read.
                PushField(typeName);
                PushField(f.key());
                return Error("this field is already overridden earlier in the file"), false;
            }
        if (!ReadComponentFields(c, *it, false)) return false;
    }
    return true;
}

// ==== 7. References ==============================================================================

void TreeReader::RequestRef(std::string path, std::function<bool(GameObject*)> bind) {
    // The target may come later in the file, so only the request is kept. The two paths are copied
    // now because they will have changed by the time a problem can be reported.
    refs_.push_back({std::move(path), std::move(bind), ObjectPath(), FieldPath()});
}

// Runs once the whole tree is built. Prefab references start at the single root, where an empty
// path means the root itself; scene references start with a root's name. The first one that can't
// be found or bound ends the run, leaving earlier ones bound.
bool TreeReader::ResolveReferences(const std::vector<GameObject*>& roots, bool sceneRoots) {
    if (failed_) return false;
    for (PendingRef& r : refs_) {
        GameObject* go = nullptr;
        if (!sceneRoots) {
            Transform* root = roots.empty() ? nullptr : roots.front()->transform();
            Transform* t = !root ? nullptr : r.path.empty() ? root : root->Find(r.path);
            go = t ? t->gameObject() : nullptr;
        } else {
            // "Camera/Rig" splits at 6 into root "Camera" and the path "Rig" below it; "Camera"
            // alone means the root.
            const size_t slash = r.path.find('/');
            const std::string first = r.path.substr(0, slash);
            for (GameObject* root : roots)
                if (root->name() == first) {
                    Transform* t = slash == std::string::npos
                                       ? root->transform()
                                       : root->transform()->Find(r.path.substr(slash + 1));
                    go = t ? t->gameObject() : nullptr;
                    // The first root with the name decides: another of the same name is not tried,
                    // even if the path is not found below this one.
                    break;
                }
        }
        if (!go) {
            Report(r.objectPath, r.fieldPath, "no object at \"" + r.path + "\"");
            return false;
        }
        if (!r.bind(go)) {
            Report(r.objectPath, r.fieldPath,
                   "the object at \"" + r.path + "\" has no component of the type needed");
            return false;
        }
    }
    refs_.clear();
    return true;
}

}  // namespace engine
