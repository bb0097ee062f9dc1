// How one tick's centre experience pool is shared among the seats.
//
// The pool is paid in full only once the seats' combined positive strength
// at the centre reaches the saturation strength, and in proportion below
// it. A seat's part grows with its strength raised to the share exponent,
// and by `catch_up` for every level it trails the leading level.
//
//   auto paid = rules::xp::payouts(inputs, pool_per_second * world.dt(), saturation, exponent, catch_up);
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sim::rules::xp {

// One seat's claim on the pool.
struct Claim {
    float strength = 0;               // army strength at the centre
    std::uint32_t levels_behind = 0;  // levels below the leading level

    bool operator==(const Claim&) const = default;
};

// One payout per claim, in the same order. All zeros when nobody has
// positive strength, when `saturation` is not positive (pass +infinity when
// the data names no saturation strength), or when the weights do not add up
// to a finite positive number.
std::vector<float> payouts(std::span<const Claim> claims, float pool, float saturation, float exponent,
                           float catch_up);

}  // namespace sim::rules::xp
