/*
 * Replaces the global new and delete operators so that allocations made while an AllocProbe is
 * alive are recorded in shared atomics. A new probe clears the two figures before it raises the
 * active count, and its destructor lowers that count, so overlapping probes share one set of
 * figures.
 */
#include "alloc_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> active{0};
std::atomic<std::size_t> largest_seen{0};
std::atomic<std::size_t> total_seen{0};

void note(std::size_t n) {
    if (active.load(std::memory_order_relaxed) == 0) return;
    total_seen.fetch_add(n, std::memory_order_relaxed);
    std::size_t prev = largest_seen.load(std::memory_order_relaxed);
    // A failed exchange reloads prev, so the loop ends once n is stored or a larger value is
    // found.
    while (n > prev && !largest_seen.compare_exchange_weak(prev, n, std::memory_order_relaxed)) {
    }
}

void* allocate(std::size_t n) {
    note(n);
    // malloc(0) may return null, which would look like exhaustion.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace netcode_test {

AllocProbe::AllocProbe() {
    largest_seen = 0;
    total_seen = 0;
    active.fetch_add(1);
}
AllocProbe::~AllocProbe() { active.fetch_sub(1); }
std::size_t AllocProbe::largest() const { return largest_seen.load(); }
std::size_t AllocProbe::total() const { return total_seen.load(); }

}  // namespace netcode_test
