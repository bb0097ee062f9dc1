/*
 * Expands a seed into a starting state and an odd increment, then draws 32-bit numbers by stepping
 * the state with wrapping 64-bit arithmetic.
 */
#include "sim/rng.h"

namespace sim::rng {
namespace {

// Increment of the generator that expands a 64-bit seed.
constexpr std::uint64_t expansion_increment = 11634580027462260723ULL;

// The XSH-RR output permutation of one 64-bit state.
std::uint32_t output(std::uint64_t s) {
    const auto x = static_cast<std::uint32_t>(((s >> 18) ^ s) >> 27);
    const auto r = static_cast<unsigned>(s >> 59);
    // Masking keeps a rotation of 0 from shifting by 32, which is undefined.
    return (x >> r) | (x << ((32u - r) & 31u));
}

std::uint64_t read_le64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

Pcg32::Pcg32(std::uint64_t state, std::uint64_t increment)
    : state_(state), increment_(increment | 1u) {}

Pcg32 Pcg32::seeded(std::uint64_t seed) {
    unsigned char bytes[16];
    std::uint64_t s = seed;
    for (int word = 0; word < 4; ++word) {
        s = s * multiplier + expansion_increment;
        const std::uint32_t out = output(s);
        // Bytes are split low end first by shifting, so the host's byte order plays no part.
        for (int b = 0; b < 4; ++b) bytes[word * 4 + b] = static_cast<unsigned char>(out >> (8 * b));
    }
    const std::uint64_t a = read_le64(bytes);
    // The increment must be odd already here, as it enters the starting state below.
    const std::uint64_t increment = read_le64(bytes + 8) | 1u;
    return Pcg32((a + increment) * multiplier + increment, increment);
}

std::uint32_t Pcg32::next_u32() {
    const std::uint64_t old = state_;
    state_ = state_ * multiplier + increment_;
    return output(old);
}

}  // namespace sim::rng
