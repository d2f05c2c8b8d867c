/*
 * Routes the replaced global operator new and delete and Bullet's allocator hooks to malloc and
 * free, adding one to a shared counter per request. Frees never lower it, so the cost of a piece
 * of work is the difference between two readings.
 */
#include "bench/flight/AllocationCount.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so it is ready for allocations made by other static initializers.
std::atomic<long long> g_allocations{0};

void* CountedMalloc(size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so zero bytes become one.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* BulletAlloc(size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void BulletFree(void* p) {
    std::free(p);
}
// Bullet's allocator goes through us from the start of the program.
const bool g_bulletHooked = [] {
    btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    return true;
}();

}  // namespace

long long AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

void* operator new(size_t n) {
    return CountedMalloc(n);
}
void* operator new[](size_t n) {
    return CountedMalloc(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // Failure is reported as null because this form must not throw; the request is counted either
    // way.
    return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
