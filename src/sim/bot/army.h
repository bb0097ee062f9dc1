// The computer player's army: defending the base, raids on a rival's wonder,
// the boss, neutral camps, the centre and gathering idle units.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/command.h"
#include "sim/rng.h"
#include "sim/state.h"
#include "sim/vec2.h"

namespace sim::world {
class World;
}  // namespace sim::world

namespace sim::bot::view {
class View;
}  // namespace sim::bot::view

namespace sim::bot::army {

// A raid the army keeps between thinks.
struct Plan {
    // Where the raiding army gathers; for a push on a wonder, the wonder.
    Vec2 point;
    // The seat whose wonder is attacked.
    std::uint8_t target = 0;
    // The army has been sent at the wonder.
    bool committed = false;
    // The plan was made in all-in mode.
    bool all_in = false;

    bool operator==(const Plan&) const = default;
};

struct Decision {
    // When present, the brain's next_regroup becomes this tick.
    std::optional<std::uint64_t> regroup;
    std::vector<command::Command> orders;
    // The brain's new plan; none clears it.
    std::optional<Plan> plan;

    bool operator==(const Decision&) const = default;
};

// The army's orders of one think, from the raid plan and the first tick at
// which raid orders may be re-issued that the bot keeps between thinks.
Decision decide(const view::View& view, const std::optional<Plan>& plan, std::uint64_t next_regroup,
                rng::Pcg32& rng);

std::optional<std::uint8_t> pick_target(const view::View& view, bool all_in, rng::Pcg32& rng);

std::optional<command::Command> gather(const world::World& world, std::uint8_t seat,
                                       const std::vector<const state::Unit*>& units);

bool committed(const std::vector<Vec2>& points, const state::Unit& unit);

}  // namespace sim::bot::army
