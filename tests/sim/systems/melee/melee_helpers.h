// The small world and crowds the melee tests fight in.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sim/spatial.h"
#include "sim/state.h"
#include "sim/systems/fight/targets.h"
#include "sim/systems/melee/bodies.h"
#include "sim/systems/melee/slot.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace melee_test {

// The names every melee test reads, so that `using namespace melee_test`
// brings them all.
using sim::Vec2;
using sim::ids::UnitId;
using sim::state::State;
using sim::state::Target;
using sim::state::Unit;
namespace melee = sim::systems::melee;
namespace targets = sim::systems::fight::targets;
using Slot = melee::Slot;

// Kinds: "foot" (body 0.5 m, strikes from 1 m), "big" (0.9 m, 1 m), "small"
// (0.3 m, 0.8 m), "archer" (shoots from 8 m), "blob" (no attacks); "ghost"
// is not in the game data.
//
// Layout 0: open ground of 1 m cells, but for a pocket round (80.5, 80.5):
// one open cell in a block of wall, so that no ring point round it can be
// stood on. Layout 1 adds walls strewn round the centre.
const sim::world::World& world(int layout = 0);

inline const sim::ids::Owner seat0 = sim::ids::Owner::of_seat(0);
inline const sim::ids::Owner seat1 = sim::ids::Owner::of_seat(1);
inline constexpr sim::Vec2 centre{50, 50};
inline constexpr sim::Vec2 pocket{80.5f, 80.5f};
// Foot against foot: 0.5 + 0.5 + (1.0 - 0.05); the outer ring 2 x 0.5 + 0.3 further.
inline constexpr float ring = 1.95f;
inline constexpr float outer = 3.25f;

sim::state::Unit unit_of(std::uint32_t id, std::string kind, sim::ids::Owner owner, sim::Vec2 at);
// A unit of seat 0 attacking unit `target`.
sim::state::Unit attacker(std::uint32_t id, sim::Vec2 at, std::uint32_t target = 1, std::string kind = "foot");
// Two seats and these units.
sim::state::State field(const std::vector<sim::state::Unit>& units);

// The fight's index and bodies of a state, which must outlive it.
struct Fight {
    explicit Fight(const sim::state::State& s, const sim::world::World& w = world());
    Fight(const Fight&) = delete;
    Fight& operator=(const Fight&) = delete;

    sim::spatial::SpatialIndex index;
    sim::systems::melee::Bodies bodies;
};

}  // namespace melee_test
