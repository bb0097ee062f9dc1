// The neutral camps on the map's camp sites: which kind of camp a site
// holds, where its guards stand, how far they may be drawn away from their
// clearing, and which seat cleared a camp.
//
// The camp cycle itself (raising due camps, paying for cleared ones) is run
// by the tick with these functions.
//
//   auto [pack, kind] = camps::choose(world, state.rng, state.tick);
//   auto guards = camps::raise(world, site, *rules.kind_of(pack, kind), state.next_id);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "data/model/rules.h"
#include "sim/event.h"
#include "sim/map/map.h"
#include "sim/rng.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::camps {

struct Choice {
    // The pack the kind list comes from; none uses the rules' whole `kinds`.
    std::optional<std::size_t> pack;
    // Index into that kind list.
    std::size_t kind = 0;

    bool operator==(const Choice&) const = default;
};

// The pack and kind a camp raised at tick `now` gets. With packs in the
// rules one number is drawn from `rng` (its top 24 bits as a share of 1)
// and `CampRules::pack_for` picks the pack; without packs nothing is drawn.
// The kind is the highest index of the chosen list whose `from_s` has
// passed by `now`, else 0.
Choice choose(const world::World& world, rng::Pcg32& rng, std::uint64_t now);

// The guards of a camp of `kind` at `site`: the leader first, when the kind
// has one, a little in front of the site's centre; then the kind's units on
// an arc of max(barbarians + extra, 1) places, as many as both lists allow.
// Kinds the data does not know are left out and take no id; the rest are
// neutral, take ids `first`, `first` + 1, ... in order, stand at their
// place, are tied to it, and start at full hit points. Stops short rather
// than hand out an id past the largest. The caller advances its next id by
// the number returned.
std::vector<state::Unit> raise(const world::World& world, const map::CampSite& site,
                               const data::model::rules::CampKind& kind, std::uint32_t first);

struct Leash {
    Vec2 centre;
    float radius = 0;

    bool operator==(const Leash&) const = default;
};

// Where a unit may be drawn to: a neutral unit tied to a point inside a
// camp clearing (first such site in map order) stays within the clearing
// plus `leash_m`; every other unit within the map's centre zone.
Leash leash(const world::World& world, const state::Unit& unit);

// Whether `attacker` may draw `unit` out: always, unless `unit` is a camp
// guard (neutral, tied inside a clearing); then only while the attacker
// stands within that clearing plus `leash_m` of the site's centre.
bool provokes(const world::World& world, const state::Unit& attacker, const state::Unit& unit);

// The seat that struck the last blow among `guards`: the latest `UnitDied`
// in `events` of one of them whose killer is a seat. Deaths without a
// killer or to a neutral killer are passed over; none when no seat killed
// any of them.
std::optional<std::uint8_t> last_killer(std::span<const event::Event> events, std::span<const state::UnitId> guards);

}  // namespace sim::systems::camps
