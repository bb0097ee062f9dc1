// The rules that keep structures and units in shape between fights: what
// becomes of a fallen structure, the regeneration of standing structures,
// and delayed heals coming due.
//
// Each rule works on one structure or one unit and returns its new value;
// the tick walks the maps in id order and rebuilds them from the results.
//
//   for (auto& [id, s] : state.structures)
//       if (auto kept = systems::upkeep::fallen(std::move(s), world, now)) next.emplace(id, std::move(*kept));
#pragma once

#include <cstdint>
#include <optional>

#include "data/model/world/structures.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::upkeep {

// Seconds a spawn pillar stays down after a fall, `falls` being how many
// times it fell before: the cooldown plus one step per earlier fall (a
// missing value counts 0), at most the maximum when one is set.
float pillar_downtime_s(const data::model::world::Structure& pillar, std::uint32_t falls);

// What becomes of a structure after the hits of a tick at tick `now`. A
// standing one, a wonder and a gate tower are unchanged; a fallen tower
// leaves the map with its crown (none is returned); a fallen gate or pillar
// is given the tick at which it is rebuilt, once. A gate whose data has no
// rebuild cooldown stays down for good.
std::optional<state::Structure> fallen(state::Structure structure, const world::World& world, std::uint64_t now);

// One tick of regeneration from the seat's stronghold fortifications, for
// a standing structure. It never lifts hit points above the maximum, and
// never lowers hit points that are already above it.
state::Structure regenerate(state::Structure structure, const world::World& world, const state::State& state);

struct Healed {
    state::UnitId id;
    float hp = 0;

    bool operator==(const Healed&) const = default;
};

// The unit's new hit points when delayed heals have come due by `now`
// (their shares of its maximum hit points add up), capped at the maximum;
// none when no positive heal is due. Paid heals are not removed here: the
// end-of-tick upkeep drops them with the other expired buffs.
std::optional<Healed> delayed_heal(const state::Unit& unit, const world::World& world, const state::State& state,
                                   std::uint64_t now);

}  // namespace sim::systems::upkeep
