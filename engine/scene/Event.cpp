// Persistent events: checking, reading, writing, remapping and calling stored bindings.

#include "engine/scene/Event.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"

namespace engine {

namespace {

// Each text is a fragment for the messages below, article included, so "needs {} argument" reads
// "needs a number argument". A kind without a case here shows up in those messages as "?".
const char* KindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "no";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a string";
        case ArgKind::Enum:
            return "an enum name";
        case ArgKind::Object:
            return "an object reference";
    }
    return "?";
}

// IsA also accepts derived types, so a binding that names a base type is met by a component of a
// derived one. The first match in components() order wins. `go` must not be null; a null result
// means no match, which the reference callbacks below report as a failure.
Component* FirstOfType(GameObject* go, const TypeInfo& type) {
    for (Component* c : go->components())
        if (c->GetType().IsA(type)) return c;
    return nullptr;
}

// Does a constant fit the operation's argument kind? Enums are stored as their integer value.
bool ConstantFits(ArgKind kind, const MethodArg& a) {
    switch (kind) {
        case ArgKind::Bool:
            return std::holds_alternative<bool>(a);
        case ArgKind::Int:
        case ArgKind::Enum:
            return std::holds_alternative<int>(a);
        case ArgKind::Float:
            // An int passes for a number so that 45 can be given where 45.0f is meant;
            // AddPersistentCall converts it before storing it.
            return std::holds_alternative<float>(a) || std::holds_alternative<int>(a);
        case ArgKind::String:
            return std::holds_alternative<std::string>(a);
        case ArgKind::Object:
            return std::holds_alternative<Object*>(a);
        case ArgKind::None:
            return std::holds_alternative<std::monostate>(a);
    }
    return false;
}

}  // namespace

// ==== Binding from code ==========================================================================

bool EventBase::AddPersistentCall(Component* target, std::string_view method, MethodArg arg) {
    if (!target) {
        Log::Error("event: a persistent call needs a target");
        return false;
    }
    const TypeInfo& type = target->GetType();
    const MethodInfo* m = type.FindMethod(method);
    if (!m) {
        Log::Error("event: {} has no operation \"{}\"", type.name, method);
        return false;
    }
    // Filled in as a local and appended at the very end, so a refused argument leaves the event's
    // list as it was.
    PersistentCall call;
    call.target = target;
    call.componentType = &type;
    call.method = m;
    if (m->argKind == ArgKind::None) {
        if (!std::holds_alternative<std::monostate>(arg)) {
            Log::Error("event: {}.{} takes no argument", type.name, m->name);
            return false;
        }
        call.mode = PersistentCall::ArgMode::None;
    } else if (std::holds_alternative<std::monostate>(arg)) {
        // An empty arg asks for the value given to Invoke, and the kinds must then be equal: an
        // Event1<float> can feed an operation taking a number, an Event1<int> cannot. A plain
        // Event has kind None, which no operation reaching this line has, so there the argument is
        // required.
        if (m->argKind != dynamicKind_) {
            Log::Error("event: {}.{} needs {} argument", type.name, m->name, KindName(m->argKind));
            return false;
        }
        call.mode = PersistentCall::ArgMode::Dynamic;
    } else {
        if (!ConstantFits(m->argKind, arg)) {
            Log::Error("event: {}.{} needs {} argument", type.name, m->name, KindName(m->argKind));
            return false;
        }
        call.mode = PersistentCall::ArgMode::Constant;
        // An object goes into objectArg and leaves `constant` empty; an int for a number operation
        // is converted, 45 becoming 45.0f. Otherwise `constant` holds exactly the alternative that
        // argKind implies. WriteCalls relies on this: its std::get calls throw on a mismatch.
        if (auto* o = std::get_if<Object*>(&arg))
            call.objectArg = *o;
        else if (m->argKind == ArgKind::Float && std::holds_alternative<int>(arg))
            call.constant = static_cast<float>(std::get<int>(arg));
        else
            call.constant = std::move(arg);
    }
    calls_.push_back(std::move(call));
    return true;
}

// ==== Calling ====================================================================================

void EventBase::InvokePersistent(const MethodArg& dynamicArg) const {
    // By index: a call may add bindings to this very event.
    for (size_t i = 0; i < calls_.size(); ++i) {
        // The loop reads size() again on each pass, so a binding appended by a call still runs
        // within this Invoke, unlike a listener added at that moment.
        const PersistentCall& call = calls_[i];
        Component* target = call.target.get();
        // Covers a destroyed target and an entry whose reference was not bound. The calls after it
        // still run.
        if (!target || !call.method) continue;
        // The void* carries the address of the Component base, not of the derived class.
        void* owner = static_cast<void*>(target);
        switch (call.mode) {
            case PersistentCall::ArgMode::None:
                call.method->invoke(owner, MethodArg{});
                break;
            case PersistentCall::ArgMode::Dynamic:
                call.method->invoke(owner, dynamicArg);
                break;
            case PersistentCall::ArgMode::Constant:
                // objectArg is looked up at the moment of the call, so the operation receives null
                // when the object is gone by then. A missing target skips the call; a missing
                // argument does not.
                if (call.method->argKind == ArgKind::Object)
                    call.method->invoke(owner, MethodArg{call.objectArg.get()});
                else
                    call.method->invoke(owner, call.constant);
                break;
        }
    }
}

// ==== Reading ====================================================================================

namespace {

// Reads {"ref": path[, "component": Type]} and binds `slot` once the tree exists.
bool ReadObjectArg(const nlohmann::json& a, Ref<Object>* slot, ReadContext& ctx) {
    // Null is a valid argument and leaves the slot empty. It is also what WriteCalls stores for an
    // object it has no path for.
    if (a.is_null()) return true;
    // contains has to come before the lookup: operator[] on a const JSON object must not be asked
    // for a missing key.
    if (!a.is_object() || !a.contains("ref") || !a["ref"].is_string())
        return ctx.Error("expected an object reference {\"ref\": path}"), false;
    // Refusing other keys keeps a misspelt "component" from quietly binding the object itself.
    for (auto it = a.begin(); it != a.end(); ++it)
        if (it.key() != "ref" && it.key() != "component")
            return ctx.Error("unknown field \"" + it.key() + "\" of an object reference"), false;
    const TypeInfo* type = nullptr;
    if (a.contains("component")) {
        if (!a["component"].is_string()) return ctx.Error("expected a component type name"), false;
        const std::string name = a["component"].get<std::string>();
        type = TypeRegistry::Find(name);
        if (!type || !type->isComponent)
            return ctx.Error("unknown component type \"" + name + "\""), false;
    }
    // The callback runs after this function has returned, hence the captures by value. `slot`
    // points into the event's calls_, so that list must not be resized or cleared before then.
    // Without a type the GameObject itself is bound; with one, false reports that the object has
    // no such component.
    ctx.RequestRef(a["ref"].get<std::string>(), [slot, type](GameObject* go) {
        Object* target = type ? static_cast<Object*>(FirstOfType(go, *type)) : go;
        *slot = target;
        return target != nullptr;
    });
    return true;
}

}  // namespace

// Replaces the list in two stages: types, operations and arguments are settled here, while targets
// and object arguments are bound by callbacks handed to ctx. True therefore means the JSON is well
// formed, not that the references resolve. On false the list keeps its full length with the
// entries after the bad one still blank, so the caller should discard it.
bool EventBase::ReadCalls(const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_array()) return detail::TypeMismatch(ctx, "a list of calls", j), false;
    calls_.clear();
    calls_.resize(j.size());  // sized first: bindings keep pointers into the list
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& e = j[i];
        PersistentCall& call = calls_[i];
        ctx.PushField("[" + std::to_string(i) + "]");
        // Pops the index on each way out of this pass, early returns included, so the field path
        // stays balanced. Indexes count from zero: an error in the third call is reported under
        // [2].
        struct Pop {
            ReadContext& c;
            ~Pop() { c.PopField(); }
        } pop{ctx};
        if (!e.is_object()) return detail::TypeMismatch(ctx, "a call object", e), false;
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" &&
                it.key() != "arg")
                return ctx.Error("unknown field \"" + it.key() + "\" of a call"), false;
        // The component type and the operation are checked now; the target once the tree exists.
        if (!e.contains("component") || !e["component"].is_string())
            return ctx.Error("a call needs \"component\": a component type name"), false;
        const std::string typeName = e["component"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->isComponent)
            return ctx.Error("unknown component type \"" + typeName + "\""), false;
        if (!e.contains("method") || !e["method"].is_string())
            return ctx.Error("a call needs \"method\": an operation name"), false;
        const std::string methodName = e["method"].get<std::string>();
        const MethodInfo* m = type->FindMethod(methodName);
        if (!m) return ctx.Error(typeName + " has no operation \"" + methodName + "\""), false;
        // This is the type as the file names it, possibly a base of the component bound later.
        call.componentType = type;
        call.method = m;

        const std::string what = typeName + "." + methodName;
        // The key's presence decides, not its value. "arg": null is thus a null reference for an
        // object operation, and an error for an integer one rather than a request for the Invoke
        // value.
        const bool hasArg = e.contains("arg");
        if (m->argKind == ArgKind::None) {
            if (hasArg) return ctx.Error(what + " takes no argument"), false;
            call.mode = PersistentCall::ArgMode::None;
        } else if (!hasArg) {
            if (m->argKind != dynamicKind_)
                return ctx.Error(what + " needs \"arg\": " + KindName(m->argKind)), false;
            call.mode = PersistentCall::ArgMode::Dynamic;
        } else {
            const nlohmann::json& a = e["arg"];
            call.mode = PersistentCall::ArgMode::Constant;
            ctx.PushField("arg");
            struct PopArg {
                ReadContext& c;
                ~PopArg() { c.PopField(); }
            } popArg{ctx};
            // Quotes the offending JSON, as in: Rotator.SetSpeed needs a number, got "fast".
            auto wrong = [&] {
                ctx.Error(what + " needs " + KindName(m->argKind) + ", got " + a.dump());
                return false;
            };
            switch (m->argKind) {
                case ArgKind::Bool:
                    if (!a.is_boolean()) return wrong();
                    call.constant = a.get<bool>();
                    break;
                case ArgKind::Int:
                    // A JSON 4.0 is refused because it is not stored as an integer. The getter
                    // must match the stored signedness: 3000000000 is held as unsigned and fails
                    // against a 32-bit int's 2147483647, while -5 is held as signed and passes.
                    if (!a.is_number_integer()) return wrong();
                    // A value an int cannot hold is wrong, not silently wrapped.
                    if (a.is_number_unsigned() ? !std::in_range<int>(a.get<uint64_t>())
                                               : !std::in_range<int>(a.get<int64_t>()))
                        return wrong();
                    call.constant = a.get<int>();
                    break;
                case ArgKind::Float: {
                    float value = 0;
                    if (!detail::ToFloat(a, value)) return wrong();
                    call.constant = value;
                    break;
                }
                case ArgKind::String:
                    if (!a.is_string()) return wrong();
                    call.constant = a.get<std::string>();
                    break;
                case ArgKind::Enum: {
                    int64_t v = 0;
                    // The string test must come first, since get<std::string> throws on any other
                    // JSON type. ValueOf then puts the named value in `v`.
                    if (!a.is_string()) return wrong();
                    if (!m->enumInfo || !m->enumInfo->ValueOf(a.get<std::string>(), v))
                        return ctx.Error(
                                   "unknown " +
                                   (m->enumInfo ? m->enumInfo->typeName : std::string("enum")) +
                                   " value \"" + a.get<std::string>() + "\""),
                               false;
                    call.constant = static_cast<int>(v);
                    break;
                }
                case ArgKind::Object:
                    if (!ReadObjectArg(a, &call.objectArg, ctx)) return false;
                    break;
                case ArgKind::None:
                    break;
            }
        }

        if (!e.contains("target") || !e["target"].is_object() || !e["target"].contains("ref") ||
            !e["target"]["ref"].is_string()) {
            ctx.PushField("target");
            ctx.Error("a call needs \"target\": {\"ref\": path}");
            ctx.PopField();
            return false;
        }
        ctx.PushField("target");
        Ref<Component>* slot = &call.target;
        // `slot` has the same lifetime rule as in ReadObjectArg. The path names a GameObject only;
        // the component is picked from it by type, and finding none fails the reference.
        ctx.RequestRef(e["target"]["ref"].get<std::string>(), [slot, type](GameObject* go) {
            Component* c = FirstOfType(go, *type);
            *slot = c;
            return c != nullptr;
        });
        ctx.PopField();
    }
    return true;
}

// ==== Writing ====================================================================================

void EventBase::WriteCalls(nlohmann::json& out, WriteContext& ctx) const {
    // Starting from an array makes an event without calls write [] rather than null, which
    // ReadCalls would refuse. Calls left out below leave no gap, so positions in the file can
    // differ from those in calls_.
    out = nlohmann::json::array();
    for (const PersistentCall& call : calls_) {
        Component* target = call.target.get();
        // An unbound call is dropped without a warning, unlike one whose target has no path in
        // this tree.
        if (!target || !call.method) continue;
        std::optional<std::string> path = ctx.PathOf(target);
        if (!path) {
            Log::Warning("event: a call to {} on '{}' points outside the tree written; left out",
                         call.method->name, target->name());
            continue;
        }
        // Using the stored type first lets a base type named in a file survive loading and saving,
        // instead of turning into the concrete type.
        const TypeInfo& type = call.componentType ? *call.componentType : target->GetType();
        nlohmann::json e = {
            {"target", {{"ref", *path}}}, {"component", type.name}, {"method", call.method->name}};
        // The other two modes write no "arg". ReadCalls tells them apart again by the operation:
        // one without an argument gives None, one whose kind equals the event's gives Dynamic.
        if (call.mode == PersistentCall::ArgMode::Constant) {
            nlohmann::json& a = e["arg"];
            switch (call.method->argKind) {
                case ArgKind::Bool:
                    a = std::get<bool>(call.constant);
                    break;
                case ArgKind::Int:
                    a = std::get<int>(call.constant);
                    break;
                case ArgKind::Float:
                    // JSON numbers are doubles, so the float's exact value appears in the file:
                    // 0.1f is written as 0.10000000149011612.
                    a = std::get<float>(call.constant);
                    break;
                case ArgKind::String:
                    a = std::get<std::string>(call.constant);
                    break;
                case ArgKind::Enum: {
                    const int v = std::get<int>(call.constant);
                    const std::string* n =
                        call.method->enumInfo ? call.method->enumInfo->NameOf(v) : nullptr;
                    if (n)
                        a = *n;
                    else
                        a = v;
                    break;
                }
                case ArgKind::Object: {
                    Object* o = call.objectArg.get();
                    std::optional<std::string> p = o ? ctx.PathOf(o) : std::nullopt;
                    // An argument outside the tree becomes null, but the call itself is kept,
                    // whereas a target outside the tree drops the whole call.
                    if (!p) {
                        a = nullptr;
                        break;
                    }
                    a = {{"ref", *p}};
                    // Without this key, ReadObjectArg would bind the GameObject at that path
                    // instead of the component on it.
                    if (auto* c = dynamic_cast<Component*>(o)) a["component"] = c->GetType().name;
                    break;
                }
                case ArgKind::None:
                    break;
            }
        }
        out.push_back(std::move(e));
    }
}

// ==== Cloning ====================================================================================

void EventBase::RemapCalls(const RemapContext& ctx) {
    // componentType and method describe types, not objects in the tree, so a clone shares them and
    // just the two references are mapped.
    for (PersistentCall& call : calls_) {
        // The cast relies on Map returning a Component when given one. Empty references are not
        // passed to Map and stay empty.
        if (Component* t = call.target.get()) call.target = static_cast<Component*>(ctx.Map(t));
        if (Object* o = call.objectArg.get()) call.objectArg = ctx.Map(o);
    }
}

}  // namespace engine
