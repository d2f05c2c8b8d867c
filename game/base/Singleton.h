#pragma once
// Singleton<T>: a plain (non-component) object created on first use. The creation is guarded by
// std::call_once, so two threads asking at once get the same single instance.

#include <memory>
#include <mutex>

template <class T>
class Singleton {
public:
    static T* instance() {
        std::call_once(once_, [] { m_instance.reset(new T()); });
        return m_instance.get();
    }

protected:
    Singleton() = default;

private:
    static inline std::once_flag once_;
    static inline std::unique_ptr<T> m_instance;
};
