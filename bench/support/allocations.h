// Counts the heap allocations of a benchmark program, so that a case can
// report how many one timed frame makes. Linking support/allocations.cpp into
// a benchmark replaces its global allocation functions (they still allocate
// with malloc); the count covers every thread.
#pragma once

#include <cstdint>

namespace bench_support {

// Allocations made so far by the program.
std::uint64_t allocations();

}  // namespace bench_support
