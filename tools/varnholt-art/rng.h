// The tool's random numbers: one PCG32 stream per output file, seeded from
// the FNV-1a hash of the file's path, so adding a file changes no other.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/fingerprint.h"

namespace art {

class Pcg32 {
public:
    explicit Pcg32(std::uint64_t seed, std::uint64_t stream = 0x2545f4914f6cdd1dULL) : inc_((stream << 1u) | 1u) {
        next();
        state_ += seed;
        next();
    }
    static Pcg32 for_path(std::string_view path) { return Pcg32(data::fingerprint::fnv1a(path)); }

    std::uint32_t next() {
        std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + inc_;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    std::uint32_t below(std::uint32_t n) { return n ? next() % n : 0; }

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_;
};

}  // namespace art
