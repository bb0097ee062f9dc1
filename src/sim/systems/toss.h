// Units thrown through the air. A throw sends a unit on a straight line to a
// landing point away from where the push came from; it takes fall damage on
// landing, lies on the ground for a while and can neither fight nor cast
// until it stands again (`rules::modifiers::stunned` holds for the whole toss).
//
// `toss` works out a flight without changing anything; `thrown` puts units
// in the air; `land` makes the fall strikes of the units landing this tick,
// which reach the units with the tick's other strikes; `pin` keeps thrown
// units on their flight line whatever movement did, and ends tosses that are
// over.
//
//   if (auto t = toss::toss(world, state.tick, unit, toss::Push{origin, 3.0f, owner})) throws.emplace_back(unit.id, *t);
//   state = toss::thrown(std::move(state), throws);
//   for (rules::Strike s : toss::land(world, state)) strikes.push_back(s);
//   state = toss::pin(std::move(state));   // right after movement
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "sim/ids.h"
#include "sim/rules/strike.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::toss {

// What asks for a throw: the point the push comes from, how far it wants to
// send the unit (metres; also the height of the throw) and who pushes.
struct Push {
    Vec2 origin;
    float distance = 0;
    ids::Owner thrower;

    bool operator==(const Push&) const = default;
};

// The flight of one unit pushed at tick `now`, or none: a push too weak to
// lift it (below 0.15 m), and the boss, which cannot be thrown. A unit
// already in the air flies on from where it is, at least as high as before.
// It lands at the farthest eighth of the throw that is open ground or a
// gate, or where the flight starts when none is.
std::optional<state::Toss> toss(const world::World& world, std::uint64_t now, const state::Unit& unit,
                                const Push& push);

// Puts each listed unit in the air, in list order: it gets the toss, drops
// its swing and its goal, and is no longer engaged. Ids not in the state are
// skipped.
state::State thrown(state::State state, std::span<const std::pair<state::UnitId, state::Toss>> throws);

// Holds every tossed unit on its flight at the state's tick: on the line
// while in the air, at the landing point on the ground; a toss that is over
// is removed and the unit left at its landing point.
state::State pin(state::State state);

// One fall strike per unit (ascending id) whose toss lands at the state's
// tick: height times `fall_hp_per_m`, booked to the thrower. None when the
// fall damage rate is not positive.
std::vector<rules::Strike> land(const world::World& world, const state::State& state);

}  // namespace sim::systems::toss
