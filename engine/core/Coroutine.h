#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   engine::Coroutine Blink() {
//       while (true) {
//           renderer->SetEnabled(!renderer->enabled());
//           co_await engine::WaitForSeconds(0.5f);     // game seconds (scaled time)
//       }
//   }
//   StartCoroutine(Blink());
//
// Waits: WaitForSeconds (game time), WaitForSecondsRealtime, NextFrame (the big engines'
// "yield return null"), WaitForEndOfFrame, WaitForFixedUpdate, WaitUntil / WaitWhile (checked
// once per frame after Update), and `co_await SomeRoutine()` which runs a nested routine and goes
// on when it ends. Every wait lasts at least until the next frame, except fixed-step and
// end-of-frame waits, which may finish in the same frame.
// A member-function routine may use `this` freely: it never outlives its owner.
// g++ 12 frees a co_await operand's temporaries twice when a routine is stopped while it waits
// on them: a WaitUntil / WaitWhile written in place whose condition captures anything with a
// destructor (a string, a shared pointer) crashes then. Capture only pointers and numbers, or
// name the wait first:  WaitUntil landed{[this, name] { ... }};  co_await landed;

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;
struct RoutineRecord;

/// Identifies a running routine for StopCoroutine; 0 means none.
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(CoroutineHandle, CoroutineHandle) = default;
};

enum class WaitKind : uint8_t {
    None,  ///< ready to run
    NextFrame,
    Seconds,      ///< until Time::time() >= resumeAt
    RealSeconds,  ///< until Time::unscaledTime() >= resumeAt
    FixedUpdate,
    EndOfFrame,
    Until,    ///< until condition() is true
    Routine,  ///< until a nested routine ends
};

class Coroutine {
public:
    struct promise_type {
        RoutineRecord* record = nullptr;  ///< set when the scheduler adopts the routine
        std::exception_ptr error;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    ~Coroutine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine frame over (to the scheduler).
    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

    // Awaiting a routine from another routine runs it nested, owned by the same component.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

namespace detail {
/// Records what the current routine waits for (scheduler internals).
void SetWait(Coroutine::Handle h, WaitKind kind, double value,
             std::function<bool()> condition = {});
}  // namespace detail

struct WaitForSeconds {
    float seconds;  ///< game seconds (affected by Time::timeScale)
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const {
        detail::SetWait(h, WaitKind::Seconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;  ///< unscaled seconds
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const {
        detail::SetWait(h, WaitKind::RealSeconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const { detail::SetWait(h, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const { detail::SetWait(h, WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const { detail::SetWait(h, WaitKind::FixedUpdate, 0); }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const {
        detail::SetWait(h, WaitKind::Until, 0, condition);
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const {
        auto c = condition;
        detail::SetWait(h, WaitKind::Until, 0, [c] { return !c(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
