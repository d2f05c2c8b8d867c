#pragma once
// Heap allocations counted for the render benchmark: every malloc, calloc, realloc, aligned
// allocation and operator new in the process goes through the counting hooks in HeapCount.cpp
// (Bullet's and the GL driver's mallocs included). Counted on the threads that ask for it (the
// frame's thread), with the GL driver's own requests told apart from the rest.

#include <cstdint>

namespace heap {

/// Counts this thread's allocations from now on (false: stops).
void CountThisThread(bool on);
/// Allocations made on counted threads since the program started.
uint64_t CountedAllocations();
/// Of those, the ones the GL driver's own code asked for (its malloc calls on a counted thread).
uint64_t DriverAllocations();

}  // namespace heap
