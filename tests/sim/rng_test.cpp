/*
 * Pins the random generator to known numbers, so that a seed keeps giving the same sequence. A
 * table of seeds fixes the expanded state, the increment and the first five outputs; two further
 * tests check that nearby seeds differ and that the increment is made odd.
 */
#include "sim/rng.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// Expected values were computed independently with a short Python script that
// applies the seed expansion and the PCG-XSH-RR step with arbitrary-precision
// integers masked to 64 bits.
struct SeedCase {
    std::uint64_t seed;
    std::uint64_t state;
    std::uint64_t increment;
    std::array<std::uint32_t, 5> outputs;
};

const SeedCase seed_cases[] = {
    {0x0ULL, 0xfc470875cce5f8beULL, 0xad6cad067346f087ULL,
     {298703107u, 4236525527u, 336081875u, 1056616254u, 1060453275u}},
    {0x1ULL, 0xabe6195e8b284ec0ULL, 0x2e78ce42f83b9c89ULL,
     {866585574u, 2109535214u, 3403630417u, 296513984u, 4177522235u}},
    {0x2aULL, 0xe8ca924090af6b0eULL, 0xb8140169cca1b8ebULL,
     {3400036912u, 3349765444u, 515166382u, 4224707908u, 1556152254u}},
    {0xffffffffffffffffULL, 0x305f3eeafe2640c9ULL, 0x435ef92c952d5435ULL,
     {2553256318u, 1362994822u, 3759657484u, 3366838333u, 2323195082u}},
    {0x0123456789abcdefULL, 0x657ef962ad52128fULL, 0x3ec320b863c3fda9ULL,
     {2049637824u, 2139303421u, 3161315222u, 2056246903u, 1602029406u}},
};

TEST(Pcg32, SeededStateAndFirstOutputs) {
    for (const auto& c : seed_cases) {
        SCOPED_TRACE(c.seed);
        auto g = sim::rng::Pcg32::seeded(c.seed);
        // State and increment are read before any output is drawn, because each draw moves the
        // state on.
        EXPECT_EQ(g.state(), c.state);
        EXPECT_EQ(g.increment(), c.increment);
        for (std::uint32_t expected : c.outputs) EXPECT_EQ(g.next_u32(), expected);
    }
}

TEST(Pcg32, SeedsDifferingInOneBitGiveDifferentGenerators) {
    const auto base = sim::rng::Pcg32::seeded(42);
    for (int bit = 0; bit < 64; ++bit) {
        SCOPED_TRACE(bit);
        // The exclusive or flips exactly one bit of 42, and the loop goes through the 64 of them.
        EXPECT_NE(sim::rng::Pcg32::seeded(42ULL ^ (1ULL << bit)), base);
    }
}

TEST(Pcg32, IncrementIsAlwaysOdd) {
    // An even 8 has its lowest bit set and becomes 9. With an even increment the generator could
    // not run through its full period.
    EXPECT_EQ(sim::rng::Pcg32(5, 8).increment(), 9u);
}

}  // namespace
