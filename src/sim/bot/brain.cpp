/*
 * Builds a computer player's starting brain and the draws made from its generator. create mixes
 * seat and seed, expands the result into generator state, then draws the first think tick from
 * that generator before storing it.
 */
#include "sim/bot/brain.h"

#include <algorithm>

#include "sim/world.h"

namespace sim::bot {
namespace {

// Expands the match seed into the bot's starting state and increment; a
// fixed-increment generator of the same family, stepped before each output.
constexpr std::uint64_t seat_spread = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t expansion_increment = 0xA17654E46FBE17F3ULL;

std::uint32_t output(std::uint64_t s) {
    const auto x = static_cast<std::uint32_t>(((s >> 18) ^ s) >> 27);
    const auto r = static_cast<unsigned>(s >> 59);
    // The mask turns a shift by 32, undefined when r is 0, into a shift by 0.
    return (x >> r) | (x << ((32u - r) & 31u));
}

}  // namespace

std::uint64_t interval(const world::World& world) {
    // At least 1, since create takes a remainder by it.
    return std::max<std::uint64_t>(1, world.ticks(world.data().bots.decision_interval_s));
}

std::uint64_t draw_u64(rng::Pcg32& rng) {
    // Separate statements fix which draw comes first.
    const std::uint64_t low = rng.next_u32();
    const std::uint64_t high = rng.next_u32();
    return low | (high << 32);
}

float draw_fraction(rng::Pcg32& rng) {
    return static_cast<float>(rng.next_u32()) * 0x1p-32f;
}

Brain Brain::create(const world::World& world, std::uint8_t seat, std::uint64_t seed) {
    // Adding one makes seat 0 alter the seed too.
    std::uint64_t s = seed ^ ((static_cast<std::uint64_t>(seat) + 1) * seat_spread);
    std::uint32_t w[4];
    for (std::uint32_t& word : w) {
        s = s * rng::Pcg32::multiplier + expansion_increment;
        word = output(s);
    }
    const std::uint64_t state = static_cast<std::uint64_t>(w[0]) | (static_cast<std::uint64_t>(w[1]) << 32);
    // The generator needs an odd increment.
    const std::uint64_t increment = (static_cast<std::uint64_t>(w[2]) | (static_cast<std::uint64_t>(w[3]) << 32)) | 1u;
    rng::Pcg32 generator(state + increment, increment);
    generator.next_u32();  // one step; its output is not used

    Brain brain;
    brain.next_think = draw_u64(generator) % interval(world);
    brain.rng = generator;
    brain.seat = seat;
    return brain;
}

}  // namespace sim::bot
