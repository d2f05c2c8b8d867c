#pragma once
// Heap allocations made by this benchmark binary so far: every operator new and every allocation
// Bullet makes through its own allocator (ray casts reach into Bullet).

long long AllocationCount();
