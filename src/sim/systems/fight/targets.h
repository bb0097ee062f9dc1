// What every combat rule knows about something it may attack, and which seat
// leads the match.
//
// A profile is the one description of a target that measuring, hurting and
// countering go through, so that a unit and a building are judged alike. A
// target without a profile cannot be attacked at all: it is gone, fallen,
// of a kind the game data does not know, or still sheltered behind its
// seat's standing gate.
//
// The functions are pure: they read the world and the state and change
// nothing.
//
//   if (auto p = fight::targets::profile(world, state, unit.target.value())) ...
//   std::optional<std::uint8_t> lead = fight::targets::leader(state);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/model/unit.h"
#include "sim/ids.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::fight::targets {

struct Profile {
    std::vector<data::model::unit::ClassTag> classes;
    Vec2 position;
    // Counter role: the kind's own or its body class's for a unit, "building"
    // for a structure. None when the data gives the kind no role, so that
    // the counter tables treat it as unlisted rather than as a role named "".
    std::optional<std::string> role;
    // Faction key for the faction counters; none for structures and for
    // units without a known faction.
    std::optional<std::string> faction;
    float radius = 0;  // metres
    // Effective hack, pierce and crush armour at the state's tick.
    data::model::unit::Armor armor;
    ids::Owner owner;

    bool operator==(const Profile&) const = default;
};

// The profile of a unit or structure, or none when it cannot be attacked: a
// unit or structure not in the state, a unit of a kind missing from the game
// data, a structure that is not standing, and a spawn pillar or gate tower
// while a gate of its seat still stands.
std::optional<Profile> profile(const world::World& world, const state::State& state, const state::Target& target);

// Where a target stands and how wide it is: the fields of its profile that
// placing round it needs, without the armour and tags that take longer to
// work out. None exactly when `profile` gives none.
struct Footprint {
    Vec2 position;
    float radius = 0;  // metres
    bool operator==(const Footprint&) const = default;
};
std::optional<Footprint> footprint(const world::World& world, const state::State& state, const state::Target& target);

// The seat whose units carry the higher bounty: among the players still in
// the match, the one alone at the highest level and, within it, the highest
// experience. None when nobody plays or two or more share the top exactly.
std::optional<std::uint8_t> leader(const state::State& state);

}  // namespace sim::systems::fight::targets
