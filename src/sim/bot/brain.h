// One computer player: a small value the match server keeps per seat and
// replaces with what every think returns. All of a bot's randomness comes
// from its own generator, drawn in a fixed order, so a match with bots
// replays identically from the same seed.
#pragma once

#include <cstdint>
#include <optional>

#include "sim/bot/army.h"
#include "sim/rng.h"

namespace sim::world {
class World;
}  // namespace sim::world

namespace sim::bot {

struct Brain {
    rng::Pcg32 rng{0, 1};
    // First tick at which the bot thinks again.
    std::uint64_t next_think = 0;
    // Tick at which the bot last weighed its avatar's pedestal.
    std::uint64_t last_pick = 0;
    // Tick from which the army may re-issue its raid orders.
    std::uint64_t next_regroup = 0;
    std::optional<army::Plan> plan;
    std::uint8_t seat = 0;
    // False until the first think has run.
    bool started = false;

    // The brain of `seat` in a match with this seed. Its first think falls
    // somewhere in the first interval, so that the bots of one match do not
    // all think in the same tick.
    static Brain create(const world::World& world, std::uint8_t seat, std::uint64_t seed);

    bool operator==(const Brain&) const = default;
};

// Ticks between two thinks: max(1, ticks(decision_interval_s)); worked out
// afresh at every think, never stored.
std::uint64_t interval(const world::World& world);

// Two outputs, the first one the low half.
std::uint64_t draw_u64(rng::Pcg32& rng);

// One output as a float in [0, 1]: the output in f32 times 2^-32.
float draw_fraction(rng::Pcg32& rng);

}  // namespace sim::bot
