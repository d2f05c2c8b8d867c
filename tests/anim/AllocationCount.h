#pragma once
// Heap allocations made so far by this test binary (operator new in every form), for checks that
// a steady-state frame allocates nothing.

namespace anim_test {

long long AllocationCount();

}  // namespace anim_test
