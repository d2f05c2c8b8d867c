#pragma once
// Persistent events, like the big engines' serialised events: a button's click, a slider's change
// or an animation event stored in a prefab as a list of "call operation X on component Y of
// object Z" bindings, each with an optional constant argument, plus listeners added in code.
//
//   class Button : public engine::Component {
//       ...
//       engine::Event onClick;              // Reflect: t.Field("onClick", &Button::onClick)
//   };
//   class Slider : public engine::Component {
//       engine::Event1<float> onValueChanged;   // calls may receive the slider's value
//   };
//   // in the .cpp that defines Reflect: #include "engine/scene/EventCodec.h"
//
// Invoke runs the persistent calls first, in stored order, then the listeners in the order they
// were added. A persistent call whose target has been destroyed is skipped. Copying an event (as
// cloning a prefab does) copies its persistent calls only: listeners belong to the live object
// that added them.
//
// The JSON form, one entry per call:
//   [{"target": {"ref": "Path/To/Object"}, "component": "Rotator", "method": "SetSpeed",
//     "arg": 45}]
// "arg" is a bool, an integer, a number, a string, an enum value's name, or an object reference
// {"ref": "Path"} (add "component": "Type" to pass that component instead of the object), as the
// operation takes. On an Event1<T>, a call to an operation taking a T may leave out "arg": it then
// receives the value passed to Invoke.

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Component;

/// One stored binding of an event.
struct PersistentCall {
    enum class ArgMode : uint8_t {
        None,      ///< the operation takes no argument
        Constant,  ///< the stored constant (or objectArg) is passed
        Dynamic,   ///< the value given to Invoke is passed (Event1 only)
    };
    Ref<Component> target;
    const TypeInfo* componentType = nullptr;  ///< the component type named in the file
    const MethodInfo* method = nullptr;
    ArgMode mode = ArgMode::None;
    MethodArg constant;     ///< bool, int (also enums), float or string
    Ref<Object> objectArg;  ///< for operations taking an object or component
};

/// What every event shares: its persistent calls and their reading, writing and remapping.
class EventBase {
public:
    /// Identifies a listener for RemoveListener.
    using ListenerId = int;

    const std::vector<PersistentCall>& persistentCalls() const { return calls_; }
    int GetPersistentEventCount() const { return static_cast<int>(calls_.size()); }
    /// Adds a binding from code (tools, tests), checked as the loader checks one: the operation
    /// must exist on the target's type and `arg` must suit it (an empty arg on an Event1 whose
    /// value suits it makes a call that receives that value). False, logged, when it does not fit.
    bool AddPersistentCall(Component* target, std::string_view method, MethodArg arg = {});
    void ClearPersistentCalls() { calls_.clear(); }

    // Codec support (EventCodec.h).
    bool ReadCalls(const nlohmann::json& j, ReadContext& ctx);
    void WriteCalls(nlohmann::json& out, WriteContext& ctx) const;
    void RemapCalls(const RemapContext& ctx);

protected:
    explicit EventBase(ArgKind dynamicKind) : dynamicKind_(dynamicKind) {}
    void InvokePersistent(const MethodArg& dynamicArg) const;

    ArgKind dynamicKind_;  ///< the kind of value Invoke carries (None for a plain Event)
    std::vector<PersistentCall> calls_;
};

namespace detail {
template <class T>
constexpr ArgKind EventArgKind() {
    if constexpr (std::is_same_v<T, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<T, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<T, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<T, std::string>)
        return ArgKind::String;
    else
        static_assert(sizeof(T) == 0, "an event carries a bool, int, float or std::string");
}
}  // namespace detail

/// An event whose Invoke passes `Args` (none, or one bool, int, float or string) to listeners and
/// to persistent calls that take it.
template <class... Args>
class BasicEvent final : public EventBase {
    static_assert(sizeof...(Args) <= 1, "an event carries at most one value");

public:
    using Listener = std::function<void(Args...)>;

    BasicEvent() : EventBase(KindOfArgs()) {}
    BasicEvent(const BasicEvent& other) : EventBase(other) {}
    /// Takes the other event's persistent calls; this event's listeners stay.
    BasicEvent& operator=(const BasicEvent& other) {
        calls_ = other.calls_;
        return *this;
    }

    /// Adds a run-time listener; keep the id to remove just this one later.
    ListenerId AddListener(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void RemoveListener(ListenerId id) {
        for (Entry& e : listeners_)
            if (e.id == id) e.fn = nullptr;
        Compact();
    }
    /// Removes the run-time listeners; persistent calls stay, as in the big engines.
    void RemoveAllListeners() {
        for (Entry& e : listeners_) e.fn = nullptr;
        Compact();
    }
    int listenerCount() const {
        int n = 0;
        for (const Entry& e : listeners_) n += e.fn != nullptr;
        return n;
    }

    /// Persistent calls first, then listeners. Listeners added during Invoke are first called by
    /// the next Invoke; listeners removed during it are not called again.
    void Invoke(Args... args) {
        if constexpr (sizeof...(Args) == 0)
            InvokePersistent(MethodArg{});
        else
            InvokePersistent(MethodArg{args...});
        ++invoking_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i)
            if (listeners_[i].fn) {
                Listener fn = listeners_[i].fn;  // the listener may remove itself
                fn(args...);
            }
        --invoking_;
        Compact();
    }

private:
    static constexpr ArgKind KindOfArgs() {
        if constexpr (sizeof...(Args) == 0)
            return ArgKind::None;
        else
            return detail::EventArgKind<Args...>();
    }
    void Compact() {
        if (invoking_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    ListenerId lastId_ = 0;
    int invoking_ = 0;
};

/// An event with no value (a click).
using Event = BasicEvent<>;
/// An event that carries one value (a slider's new value).
template <class T>
using Event1 = BasicEvent<T>;

}  // namespace engine
