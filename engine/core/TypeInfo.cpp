#include "engine/core/TypeInfo.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "engine/base/Log.h"

namespace engine {

const std::string* EnumInfo::NameOf(int64_t v) const {
    for (const auto& [value, name] : values)
        if (value == v) return &name;
    return nullptr;
}

bool EnumInfo::ValueOf(std::string_view n, int64_t& out) const {
    for (const auto& [value, name] : values)
        if (name == n) {
            out = value;
            return true;
        }
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    // Derived declarations come last and win.
    for (auto it = methods.rbegin(); it != methods.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

namespace {
/// The registered types of the process. Record types register on first use, which may be on a
/// runtime's thread while another runtime's thread looks a type up (prefab loads side by side),
/// so every access takes the lock; a TypeInfo itself never moves once added.
struct Types {
    std::shared_mutex mutex;
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
};
Types& Registry() {
    static Types r;
    return r;
}
}  // namespace

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    Types& r = Registry();
    std::unique_lock lock(r.mutex);
    auto it = r.byName.find(info->name);
    if (it != r.byName.end()) {
        lock.unlock();
        Log::Error("type \"{}\" is registered twice; keeping the first", info->name);
        return *it->second;
    }
    TypeInfo& ref = *info;
    r.byName.emplace(info->name, std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Types& r = Registry();
    std::shared_lock lock(r.mutex);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    Types& r = Registry();
    std::shared_lock lock(r.mutex);
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : r.byName) out.push_back(t.get());
    return out;
}

}  // namespace engine
