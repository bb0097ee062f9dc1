// Replaces the global allocation functions of any test binary that uses the
// probe. They allocate with malloc as usual and only keep a running maximum
// while a probe is armed.
#include "core/alloc_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> armed{false};
std::atomic<std::size_t> largest_seen{0};

void* allocate(std::size_t n) {
    if (armed.load(std::memory_order_relaxed)) {
        std::size_t seen = largest_seen.load(std::memory_order_relaxed);
        while (n > seen && !largest_seen.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
        }
    }
    return std::malloc(n == 0 ? 1 : n);
}

}  // namespace

namespace test_support {

AllocProbe::AllocProbe() {
    largest_seen.store(0);
    armed.store(true);
}
AllocProbe::~AllocProbe() { armed.store(false); }
std::size_t AllocProbe::largest() const { return largest_seen.load(); }

}  // namespace test_support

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
