// What one melee blow does besides hitting its target. A melee attack with a
// splash also hurts the other enemies close to the struck target; a wound-up
// melee attack is a slam, shown to the players and, with a splash that
// tosses, throwing the units it hurt; and a blow at a gate whose seat holds
// the spikes stronghold bonus hurts the attacker back.
//
// These belong to the fight rules and run for each unit's blow, never for
// ranged shots. All three only read: the fight collects their strikes (the
// spikes strike first, then the splash strikes, then the blow itself) and
// applies the throws after every unit has acted.
//
//   auto spikes = fight::spiked(world, state, attacker, blow);
//   std::vector<rules::Strike> hits = fight::splashed(world, state, index, attacker, blow);
//   hits.push_back(blow);
//   if (auto slam = fight::slam(world, state, attacker, hits)) events.push_back(slam->event);
#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "sim/event.h"
#include "sim/rules/strike.h"
#include "sim/spatial.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::fight {

// The splash strikes of the attacker's blow, in ascending unit id: every
// other unit with a profile that is not on the attacker's side and whose
// edge lies within the splash radius of the struck target's centre. The
// woods do not shelter anyone and structures are never splashed. Empty when
// the attacker has no melee splash or the target cannot be attacked.
// `index` is the fight's snapshot of the units.
std::vector<rules::Strike> splashed(const world::World& world, const state::State& state, const spatial::SpatialIndex& index,
                             const state::Unit& attacker, const rules::Strike& strike);

// A slam and the units it throws.
struct Slammed {
    event::Event::Slam event;
    std::vector<std::pair<state::UnitId, state::Toss>> throws;

    bool operator==(const Slammed&) const = default;
};

// The slam of a wound-up melee blow, or none. `hits` is the blow's splash
// strikes followed by the blow itself (last). With a splash that tosses,
// each unit hit is thrown once, away from the attacker, by the share of its
// maximum hit points the slam's hits on it took away.
std::optional<Slammed> slam(const world::World& world, const state::State& state, const state::Unit& attacker,
                            std::span<const rules::Strike> hits);

// The strike a standing gate deals back to a unit whose blow hits it, when
// the gate's seat holds a positive spikes bonus; booked to that seat.
std::optional<rules::Strike> spiked(const world::World& world, const state::State& state, const state::Unit& attacker,
                             const rules::Strike& strike);

}  // namespace sim::systems::fight
