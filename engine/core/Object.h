#pragma once
// Object: the root of everything that lives in a scene (game objects and components), with a
// runtime-unique instance id and weak handles (Ref<T>) that read as null once the target is destroyed.

#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class Object;

/// Shared between an object and the weak handles to it. The object clears `target` when it is
/// destroyed; the block itself lives until the last handle lets go. Main thread only.
struct LifeToken {
    Object* target = nullptr;
    uint32_t refs = 0;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique within its runtime (each runtime counts from 1); never reused.
    int GetInstanceID() const { return instanceId_; }

    virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    /// True between Destroy(...) and the actual destruction at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    LifeToken* lifeToken() const { return token_; }

protected:
    std::string name_;
    bool destroyPending_ = false;
    friend class Scene;

private:
    int instanceId_;
    LifeToken* token_;
};

/// A weak handle to an object or component. Reads as null once the target is destroyed, so it
/// never dangles. Copying is cheap (a non-atomic count); main thread only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Attach(target ? static_cast<const Object*>(target)->lifeToken() : nullptr); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Attach(other.get() ? static_cast<const Object*>(other.get())->lifeToken() : nullptr);
    }
    Ref(const Ref& other) { Attach(other.token_); }
    Ref(Ref&& other) noexcept : token_(other.token_) { other.token_ = nullptr; }
    Ref& operator=(const Ref& other) {
        if (this != &other) {
            LifeToken* t = other.token_;
            if (t) ++t->refs;
            Release();
            token_ = t;
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Release();
            token_ = other.token_;
            other.token_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* target) { return *this = Ref(target); }
    ~Ref() { Release(); }

    /// The target, or nullptr once it has been destroyed (or when never set).
    T* get() const {
        if (!token_ || !token_->target) return nullptr;
        return static_cast<T*>(token_->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    void reset() { Release(); }

private:
    template <class U>
    friend class Ref;
    void Attach(LifeToken* t) {
        token_ = t;
        if (t) ++t->refs;
    }
    // GCC 12 cannot see that a token stays alive while any handle counts it (false positive);
    // clang has no such warning.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
    void Release() {
        LifeToken* t = token_;
        token_ = nullptr;
        if (t && --t->refs == 0 && !t->target) delete t;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    LifeToken* token_ = nullptr;
};

}  // namespace engine
