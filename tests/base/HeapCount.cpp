// The counting hooks behind HeapCount.h. The executable's own malloc family takes precedence
// over the C library's for every shared library too (the dynamic linker looks in the executable
// first), so Bullet's and the GL driver's allocations are seen; each hook counts, then hands the
// call to the C library's implementation. operator new is replaced as well so that it counts once
// and never depends on how the C++ runtime reaches malloc.
//
// A sanitizer intercepts malloc itself and must see every block: in such a build the malloc family
// is left to it, and operator new counts, then allocates through the sanitizer's malloc.

#include "tests/base/HeapCount.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HEAP_COUNT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HEAP_COUNT_SANITIZED 1
#endif
#endif

#ifndef HEAP_COUNT_SANITIZED
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}
#endif

namespace {
std::atomic<uint64_t> g_counted{0};
std::atomic<uint64_t> g_driver{0};
// Initial-exec TLS: reading it never allocates, so the hooks may use it from the first call.
thread_local bool t_counting = false;
thread_local uint64_t t_counted = 0;  // this thread's share of g_counted

/// Whether code at `address` belongs to the GL driver (Mesa's DRI module or the LLVM it JITs
/// shaders with). dladdr looks the address up without allocating.
bool InDriver(void* address) {
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_fname) return false;
    return std::strstr(info.dli_fname, "_dri.so") || std::strstr(info.dli_fname, "libgallium") ||
           std::strstr(info.dli_fname, "libLLVM");
}

/// `caller`: the code that asked (the return address into it), for telling the driver's own.
inline void Count(void* caller = nullptr) {
    if (!t_counting) return;
    ++t_counted;
    g_counted.fetch_add(1, std::memory_order_relaxed);
    if (caller && InDriver(caller)) g_driver.fetch_add(1, std::memory_order_relaxed);
}

// The allocator behind operator new: the C library's own, or the sanitizer's.
#ifdef HEAP_COUNT_SANITIZED
void* RawMalloc(size_t n) {
    return std::malloc(n);
}
void* RawAligned(size_t alignment, size_t n) {
    return std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment);
}
void RawFree(void* p) {
    std::free(p);
}
#else
void* RawMalloc(size_t n) {
    return __libc_malloc(n);
}
void* RawAligned(size_t alignment, size_t n) {
    return __libc_memalign(alignment, n);
}
void RawFree(void* p) {
    __libc_free(p);
}
#endif

void* NewOrThrow(size_t n) {
    Count();
    void* p = RawMalloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void* AlignedNewOrThrow(size_t n, std::align_val_t a) {
    Count();
    void* p = RawAligned(static_cast<size_t>(a), n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

namespace heap {
void CountThisThread(bool on) {
    t_counting = on;
}
uint64_t CountedAllocations() {
    return g_counted.load(std::memory_order_relaxed);
}
uint64_t DriverAllocations() {
    return g_driver.load(std::memory_order_relaxed);
}

ScopedCount::ScopedCount() : start_(t_counted), wasCounting_(t_counting) {
    t_counting = true;
}
ScopedCount::~ScopedCount() {
    t_counting = wasCounting_;
}
uint64_t ScopedCount::Allocations() const {
    return t_counted - start_;
}
}  // namespace heap

// ---- The C library's allocation functions ----
#ifndef HEAP_COUNT_SANITIZED
extern "C" {
void* malloc(size_t n) {
    Count(__builtin_return_address(0));
    return __libc_malloc(n);
}
void* calloc(size_t count, size_t size) {
    Count(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t n) {
    Count(__builtin_return_address(0));
    return __libc_realloc(p, n);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n) {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count(__builtin_return_address(0));
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

// ---- operator new and delete ----
// Every form is replaced, so that no block from one allocator is freed by another.
void* operator new(size_t n) {
    return NewOrThrow(n);
}
void* operator new[](size_t n) {
    return NewOrThrow(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    Count();
    return RawMalloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    Count();
    return RawMalloc(n ? n : 1);
}
void* operator new(size_t n, std::align_val_t a) {
    return AlignedNewOrThrow(n, a);
}
void* operator new[](size_t n, std::align_val_t a) {
    return AlignedNewOrThrow(n, a);
}
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    Count();
    return RawAligned(static_cast<size_t>(a), n ? n : 1);
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    Count();
    return RawAligned(static_cast<size_t>(a), n ? n : 1);
}
// clang-format off
void operator delete(void* p) noexcept { RawFree(p); }
void operator delete[](void* p) noexcept { RawFree(p); }
void operator delete(void* p, size_t) noexcept { RawFree(p); }
void operator delete[](void* p, size_t) noexcept { RawFree(p); }
void operator delete(void* p, std::align_val_t) noexcept { RawFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { RawFree(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { RawFree(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { RawFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { RawFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { RawFree(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { RawFree(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { RawFree(p); }
// clang-format on
