/*
 * Replaces the plain and nothrow forms of operator new, single and array, with ones that add one
 * to a shared atomic counter and then call malloc; the matching deletes call free. The counter is
 * never reset, so a caller reads allocations() before and after a stretch of work and subtracts.
 */
#include "support/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> count{0};

void* allocate(std::size_t n) {
    // Relaxed order is enough: only the total matters, and no other data is published through it.
    count.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new would take for a failure and throw.
    return std::malloc(n == 0 ? 1 : n);
}

}  // namespace

namespace bench_support {

std::uint64_t allocations() { return count.load(std::memory_order_relaxed); }

}  // namespace bench_support

void* operator new(std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
