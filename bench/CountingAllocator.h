// bench/CountingAllocator.h
// Counts every heap allocation of the process, so benchmarks can show steady frames allocate nothing.
#pragma once

// The number of operator new calls (all forms) since the program started.
long long Allocations();
