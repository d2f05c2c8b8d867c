#pragma once
// Heap allocations counted for the benchmarks and for the tests that check a steady state
// allocates nothing. Linking ragswing_heap_count puts counting hooks in front of every malloc,
// calloc, realloc, aligned allocation and operator new of the process (Bullet's and the GL
// driver's mallocs included: the executable's malloc is the one every shared library calls).
// Only the threads that ask are counted, so a figure is the work of the thread that did it, with
// the GL driver's own requests told apart from the rest.
//
// Under AddressSanitizer or ThreadSanitizer the sanitizer owns malloc: there only operator new is
// counted (and Bullet's allocations are not), which is what the tests built that way check.

#include <cstdint>

namespace heap {

/// Counts this thread's allocations from now on (false: stops).
void CountThisThread(bool on);
/// Allocations made on counted threads since the program started.
uint64_t CountedAllocations();
/// Of those, the ones the GL driver's own code asked for (its malloc calls on a counted thread).
uint64_t DriverAllocations();

/// Counts this thread's allocations while it lives, then puts the thread's counting back as it
/// was. Allocations() is what this thread allocated since the count began.
class ScopedCount {
public:
    ScopedCount();
    ~ScopedCount();
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

    uint64_t Allocations() const;

private:
    uint64_t start_;
    bool wasCounting_;
};

}  // namespace heap
