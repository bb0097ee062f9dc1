/*
 * Flattens the state or the events into one byte buffer, then hashes that buffer in a single pass.
 */
#include "sim/digest.h"

#include "core/bin.h"
#include "core/fields_bin.h"

namespace sim::digest {
namespace {

constexpr std::uint64_t fnv_offset = 14695981039346656037ULL;
constexpr std::uint64_t fnv_prime = 1099511628211ULL;

}  // namespace

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = fnv_offset;
    for (const char c : bytes) {
        // Without the cast, a byte from 0x80 up would sign-extend where char is signed and flip
        // the upper 56 bits too.
        h ^= static_cast<unsigned char>(c);
        h *= fnv_prime;
    }
    return h;
}

std::uint64_t of(const state::State& s) {
    core::bin::Writer w;
    core::bin::put(w, s);
    return fnv1a(w.bytes());
}

std::uint64_t of(std::span<const event::Event> events) {
    core::bin::Writer w;
    w.count(events.size());
    for (const auto& e : events) core::bin::put(w, e);
    return fnv1a(w.bytes());
}

}  // namespace sim::digest
