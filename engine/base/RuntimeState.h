#pragma once
// RuntimeState: the engine state that belongs to one Runtime rather than to the process: its
// clock, input, screen, render settings, random stream, resource cache, the game's managers.
//
// Each module keeps its state in a plain struct and reaches the current runtime's copy with
// `RuntimeState::Current().Get<MyState>()`; the static facades the game calls (`Time::deltaTime()`,
// `Input::touches()`, `T::instance()`) read it there, so game code never passes a context around.
// A Runtime makes its state current on the thread that creates it and on the thread that steps
// it, so two runtimes on two threads share nothing. A thread outside any runtime has a state of
// its own (tools, and tests before they make a runtime).
//
//   struct CounterState { int n = 0; };          // a module's state: default-constructible
//   int Next() { return ++engine::RuntimeState::Current().Get<CounterState>().n; }
//
// What is configuration of the whole process (paths, settings, the log, registered types and
// loaders) stays process-wide; what one game run changes lives here.

#include <memory>
#include <vector>

namespace engine {

class RuntimeState {
public:
    RuntimeState();
    ~RuntimeState();  ///< Clear()
    /// Frees the module states, the last made first. Call it while this state is current when the
    /// states' destructors may look for their neighbours (a scene's objects unregistering).
    void Clear();
    RuntimeState(const RuntimeState&) = delete;
    RuntimeState& operator=(const RuntimeState&) = delete;

    /// This state's T, made (value-initialised) on first use.
    template <class T>
    T& Get() {
        const size_t slot = SlotOf<T>();
        if (slot < slots_.size() && slots_[slot]) return static_cast<Slot<T>*>(slots_[slot])->value;
        return static_cast<Slot<T>*>(Make(slot, []() -> SlotBase* { return new Slot<T>(); }))->value;
    }
    /// This state's T if it has been made, else null (for teardown paths that must not create).
    template <class T>
    T* Find() {
        const size_t slot = SlotOf<T>();
        if (slot < slots_.size() && slots_[slot]) return &static_cast<Slot<T>*>(slots_[slot])->value;
        return nullptr;
    }

    /// The state current on the calling thread: the stepping runtime's, or the thread's own.
    static RuntimeState& Current() {
        RuntimeState* s = t_current;
        return s ? *s : ThreadOwn();
    }
    /// Makes `state` current on this thread (null: the thread's own) and returns the previous one.
    static RuntimeState* MakeCurrent(RuntimeState* state) {
        RuntimeState* previous = t_current;
        t_current = state;
        return previous;
    }
    /// The state this thread set last (null while the thread's own is in use).
    static RuntimeState* CurrentOrNull() { return t_current; }

    /// Makes a state current for a scope and restores the previous one.
    class Scope {
    public:
        explicit Scope(RuntimeState* state) : previous_(MakeCurrent(state)) {}
        ~Scope() { MakeCurrent(previous_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RuntimeState* previous_;
    };

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
    };
    template <class T>
    struct Slot final : SlotBase {
        T value{};
    };

    /// One index per state type, the same in every RuntimeState of the process.
    template <class T>
    static size_t SlotOf() {
        static const size_t slot = NextSlot();
        return slot;
    }
    static size_t NextSlot();
    SlotBase* Make(size_t slot, SlotBase* (*create)());
    static RuntimeState& ThreadOwn();

    std::vector<SlotBase*> slots_;  ///< by slot index; owned
    std::vector<size_t> madeOrder_;  ///< slot indices in the order they were made
    static inline thread_local RuntimeState* t_current = nullptr;
};

}  // namespace engine
