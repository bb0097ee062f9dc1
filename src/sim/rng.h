// The match's random generator: PCG-XSH-RR with a 64-bit state, a 64-bit odd
// increment and 32-bit outputs. It is part of the match state, so it is a
// plain comparable value; every machine that seeds it the same way draws the
// same numbers in the same order.
#pragma once

#include <cstdint>

namespace sim::rng {

class Pcg32 {
public:
    static constexpr std::uint64_t multiplier = 6364136223846793005ULL;

    // Builds a generator from a raw state and increment; the increment's
    // lowest bit is forced on, as the generator needs an odd increment.
    Pcg32(std::uint64_t state, std::uint64_t increment);

    // The generator of a match with this 64-bit seed: the seed is expanded to
    // 16 bytes with a fixed-increment generator of the same family, which give
    // the starting state and the increment.
    static Pcg32 seeded(std::uint64_t seed);

    // Returns the output of the current state, then advances the state.
    std::uint32_t next_u32();

    std::uint64_t state() const { return state_; }
    std::uint64_t increment() const { return increment_; }

    bool operator==(const Pcg32&) const = default;

private:
    std::uint64_t state_;
    std::uint64_t increment_;
};

}  // namespace sim::rng
