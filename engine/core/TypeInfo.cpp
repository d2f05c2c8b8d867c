#include "engine/core/TypeInfo.h"

#include <algorithm>
#include <map>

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
std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> r;
    return r;
}
}  // namespace

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    auto& r = Registry();
    auto it = r.find(info->name);
    if (it != r.end()) {
        Log::Error("type \"{}\" is registered twice; keeping the first", info->name);
        return *it->second;
    }
    TypeInfo& ref = *info;
    r.emplace(info->name, std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Registry()) out.push_back(t.get());
    return out;
}

}  // namespace engine
