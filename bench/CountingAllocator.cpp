// bench/CountingAllocator.cpp
// Replaces the global operator new and delete (all forms) with counting versions.
#include "bench/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Shared by every form of operator new below. Atomic because several threads may allocate at once;
// relaxed order is enough for a plain total that guards no other data. It is constant-initialised,
// so allocations made by static constructors before main count too.
std::atomic<long long> g_allocations{0};

// Counts the request before trying it, so a failed one counts as well. A size of 0 asks for one
// byte, because malloc(0) may return null, which the callers would take for failure. Null is
// returned as it is: the throwing forms turn it into bad_alloc, the nothrow forms pass it on.
void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    return nullptr;
}

// For 20 bytes aligned to 16, (20 + 15) / 16 * 16 gives 32; a size of 0 counts as 1 and gives 16.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(alignment);
    // aligned_alloc wants the size to be a multiple of the alignment.
    const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
    return std::aligned_alloc(a, rounded);
}

// Out of line so that the compiler, seeing a replaced operator new inlined into a caller, does not
// take the free below for a mismatched pairing.
[[gnu::noinline]] void Deallocate(void* p) noexcept { std::free(p); }

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
// Calls Allocate itself rather than the single-object form, so that one request is counted once.
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

// Blocks from malloc and aligned_alloc are both released by free, so every form of delete ends
// there and ignores size and alignment. None of them lowers the count.
void operator delete(void* p) noexcept { Deallocate(p); }
void operator delete[](void* p) noexcept { Deallocate(p); }
void operator delete(void* p, std::size_t) noexcept { Deallocate(p); }
void operator delete[](void* p, std::size_t) noexcept { Deallocate(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Deallocate(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Deallocate(p); }
void operator delete(void* p, std::align_val_t) noexcept { Deallocate(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Deallocate(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Deallocate(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Deallocate(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Deallocate(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Deallocate(p); }

// A running total, not the number of live blocks. To measure a stretch of code, subtract two
// readings: 1200 before and 1203 after mean 3 allocations, from all threads together.
long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
