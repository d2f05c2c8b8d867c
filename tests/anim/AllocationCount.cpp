// Replaces the global operator new of the anim test binary, in every form, with one that counts
// and then allocates with malloc (every delete frees, so the forms stay paired, sanitizers too).

#include "tests/anim/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_count{0};

void* Counted(size_t n, size_t alignment) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    n = n ? n : 1;
    return alignment ? std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment)
                     : std::malloc(n);
}
void* CountedOrThrow(size_t n, size_t alignment = 0) {
    if (void* p = Counted(n, alignment)) return p;
    throw std::bad_alloc();
}
}  // namespace

long long anim_test::AllocationCount() {
    return g_count.load(std::memory_order_relaxed);
}

// clang-format off
void* operator new(size_t n) { return CountedOrThrow(n); }
void* operator new[](size_t n) { return CountedOrThrow(n); }
void* operator new(size_t n, std::align_val_t a) { return CountedOrThrow(n, size_t(a)); }
void* operator new[](size_t n, std::align_val_t a) { return CountedOrThrow(n, size_t(a)); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Counted(n, 0); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Counted(n, 0); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// clang-format on
