/*
 * Pins how `payouts` splits a pool among claims. A table of hand-worked cases fixes the exact
 * shares and the inputs that pay nothing, then a seeded random run holds the total against the
 * pool. Both rely on one payout per claim, in claim order, with a zero kept for a claim that earns
 * nothing.
 */
#include "sim/rules/xp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using sim::rules::xp::Claim;
using sim::rules::xp::payouts;

const float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

TEST(Xp, NoClaimsNoPayouts) { EXPECT_TRUE(payouts({}, 10, 1, 1, 0).empty()); }

TEST(Xp, SharesFollowStrengthExponentAndCatchUp) {
    struct Case {
        const char* name;
        std::vector<Claim> claims;
        float pool, saturation, exponent, catch_up;
        std::vector<float> expected;
    };
    // Expected shares are pool * min(positive strength / saturation, 1), split by the weight
    // strength^exponent * (1 + catch_up * levels behind). Claims {5, 2} and {5, 0} at catch_up 0.5
    // weigh 10 and 5, so a pool of 9 pays 6 and 3. Where the weights sum to infinity, zero or NaN,
    // every share is 0.
    const Case cases[] = {
        {"proportional to strength", {{3, 0}, {1, 0}}, 8, 2, 1, 0, {6, 2}},
        {"only positive strength is paid", {{10, 0}, {0, 0}, {-5, 0}}, 6, 10, 1, 0, {6, 0, 0}},
        {"trailing two levels doubles the part", {{5, 2}, {5, 0}}, 9, 10, 1, 0.5f, {6, 3}},
        {"exponent 2", {{2, 0}, {1, 0}}, 10, 3, 2, 0, {8, 2}},
        {"below saturation pays in proportion", {{3, 0}, {1, 0}}, 8, 16, 1, 0, {1.5f, 0.5f}},
        {"a NaN strength counts as none", {{nan, 0}, {4, 0}}, 8, 4, 1, 0, {0, 8}},
        {"no saturation strength", {{10, 0}, {5, 1}}, 6, inf, 1, 1, {0, 0}},
        {"saturation 0", {{10, 0}}, 6, 0, 1, 0, {0}},
        {"negative saturation", {{10, 0}}, 6, -1, 1, 0, {0}},
        {"nobody at the centre", {{0, 0}, {-3, 2}}, 6, 10, 1, 0, {0, 0}},
        {"weights overflow", {{1e30f, 0}, {1e30f, 0}}, 6, 10, 4, 0, {0, 0}},
        {"weights cancel out", {{1, 0}, {1, 2}}, 6, 1, 1, -1, {0, 0}},
        {"weights are not a number", {{4, 1}}, 6, 1, 1, nan, {0}},
    };
    for (const Case& c : cases) {
        const auto got = payouts(c.claims, c.pool, c.saturation, c.exponent, c.catch_up);
        // The floats are compared exactly, so a NaN share fails too: NaN never equals itself.
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// Bounded randomised claims: the total paid never exceeds the pool beyond
// float rounding of the individual shares, reaches it (within the same
// rounding) once combined strength reaches the saturation strength, and is
// that fraction of it below.
TEST(Xp, TotalPaidIsBoundedByThePool) {
    std::mt19937 gen(12345);
    std::uniform_real_distribution<float> strength(-50, 400);
    std::uniform_int_distribution<std::uint32_t> behind(0, 4);
    std::uniform_int_distribution<int> seats(1, 4);
    const float pool = 7.5f;
    for (int round = 0; round < 2000; ++round) {
        std::vector<Claim> claims(seats(gen));
        float positive = 0;
        for (Claim& c : claims) {
            c = {strength(gen), behind(gen)};
            positive += std::fmax(c.strength, 0.0f);
        }
        const float saturation = 300;
        const auto paid = payouts(claims, pool, saturation, 1.5f, 0.25f);
        ASSERT_EQ(paid.size(), claims.size());
        float total = 0;
        for (float p : paid) {
            ASSERT_GE(p, 0.0f);
            total += p;
        }
        // Each share is rounded once, the sum once per term.
        const float slack = pool * 8 * std::numeric_limits<float>::epsilon();
        ASSERT_LE(total, pool + slack) << round;
        // Strengths 100, 50 and -20 give 150 / 300 = 0.5, so 3.75 of the 7.5 is due. Exponent and
        // catch-up only move parts between claims, never the total.
        const float share = positive > 0 ? std::fmin(positive / saturation, 1.0f) : 0.0f;
        ASSERT_NEAR(total, pool * share, slack) << round;
    }
}

}  // namespace
