// Replaces the global operator new of the anim test binary with one that counts and then
// allocates as usual. Only the plain form is replaced (with its deletes): it is the one the
// standard containers use, and the library's own array and nothrow forms go through it.

#include "tests/anim/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_count{0};
}  // namespace

long long anim_test::AllocationCount() {
    return g_count.load(std::memory_order_relaxed);
}

void* operator new(size_t n) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
