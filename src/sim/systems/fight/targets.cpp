/*
 * Decides what can be attacked and describes it, and finds the single leading seat. Profiles and
 * footprints both pass through one shared check, which is why they agree on which targets exist.
 * The leader search stands apart and reads only the players.
 */
#include "sim/systems/fight/targets.h"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <variant>

#include "core/num.h"
#include "sim/rules/modifiers.h"

namespace sim::systems::fight::targets {

namespace {

using state::Structure;
using state::StructureKind;

// Pillars and gate towers stand behind the gate: they are only open to
// attack once no gate of their seat stands.
bool sheltered(const state::State& state, const Structure& structure) {
    // Other kinds, gates included, are never sheltered and skip the scan. If a seat has two gates,
    // the loss of one opens nothing: the last must fall too.
    if (structure.kind != StructureKind::Pillar && structure.kind != StructureKind::GateTower) return false;
    return std::any_of(state.structures.begin(), state.structures.end(), [&](const auto& entry) {
        const Structure& s = entry.second;
        return s.kind == StructureKind::Gate && s.standing && s.seat == structure.seat;
    });
}

// A target that can be attacked, with its record and the game data's
// definition of its kind: the one place that says which targets can be.
struct Found {
    // Either the unit and its definition are set, or the structure alone. The pointers lead into
    // the state and the game data, so a result must not outlive them or a change to the state's
    // maps.
    const state::Unit* unit = nullptr;
    const data::model::unit::UnitDef* unit_def = nullptr;
    const Structure* structure = nullptr;
};

std::optional<Found> attackable(const world::World& world, const state::State& state, const state::Target& target) {
    if (const auto* u = std::get_if<state::Target::Unit>(&target.value)) {
        const auto it = state.units.find(u->id);
        // Being in the map is enough; hit points are not looked at here.
        if (it == state.units.end()) return std::nullopt;
        const auto* def = world.unit_def(it->second.kind);
        if (!def) return std::nullopt;
        return Found{&it->second, def, nullptr};
    }
    // std::get throws on any other alternative, so a new kind of target would need its own branch
    // before this line.
    const auto it = state.structures.find(std::get<state::Target::Structure>(target.value).id);
    if (it == state.structures.end()) return std::nullopt;
    const Structure& structure = it->second;
    if (!structure.standing || sheltered(state, structure)) return std::nullopt;
    return Found{nullptr, nullptr, &structure};
}

Profile unit_profile(const world::World& world, const state::State& state, const state::Unit& unit,
                     const data::model::unit::UnitDef& def) {
    const auto& data = world.data();
    // The profile holds its own values rather than pointers into the state, so it can be kept
    // after the lookup, but it does not follow later changes to the unit.
    Profile p;
    p.classes = def.stats.classes;
    p.position = unit.position;
    if (const std::string* role = data.counters.role(def)) p.role = *role;
    if (const std::string* faction = data.faction_key(def)) p.faction = *faction;
    p.radius = def.stats.radius_m;
    p.armor = rules::modifiers::armor(world, state, unit);
    p.owner = unit.owner;
    return p;
}

Profile structure_profile(const world::World& world, const state::State& state, const Structure& structure) {
    const auto& def = rules::structure_def(world.data(), structure.kind);
    Profile p;
    p.classes = def.classes;
    p.position = structure.position;
    p.role = "building";
    p.radius = def.radius_m;
    p.armor = rules::modifiers::structure_armor(world, state, structure);
    p.owner = ids::Owner::of_seat(structure.seat);
    return p;
}

}  // namespace

std::optional<Profile> profile(const world::World& world, const state::State& state, const state::Target& target) {
    const auto found = attackable(world, state, target);
    if (!found) return std::nullopt;
    if (found->unit) return unit_profile(world, state, *found->unit, *found->unit_def);
    return structure_profile(world, state, *found->structure);
}

// The position and radius must come from the same fields the profiles use, or placing round a
// target and measuring reach to it would disagree.
std::optional<Footprint> footprint(const world::World& world, const state::State& state,
                                   const state::Target& target) {
    const auto found = attackable(world, state, target);
    if (!found) return std::nullopt;
    if (found->unit) return Footprint{found->unit->position, found->unit_def->stats.radius_m};
    return Footprint{found->structure->position,
                     rules::structure_def(world.data(), found->structure->kind).radius_m};
}

std::optional<std::uint8_t> leader(const state::State& state) {
    // Experience is compared in the total float order so that every machine
    // agrees even on values that plain comparison cannot order.
    const auto compare = [](const state::PlayerState& a, const state::PlayerState& b) {
        // Experience only matters at equal level: level 5 with 10 experience beats level 4 with
        // 900. Both returns must have the same ordering type, because the lambda's return type is
        // deduced.
        if (a.level != b.level) return a.level <=> b.level;
        return core::num::total_cmp(a.xp, b.xp);
    };
    // The player's index is its seat; a seat number is one byte.
    const std::size_t seats = std::min<std::size_t>(state.players.size(), 256);
    const state::PlayerState* best = nullptr;
    std::size_t best_seat = 0;
    for (std::size_t s = 0; s < seats; ++s) {
        const state::PlayerState& p = state.players[s];
        // Players out of the match are skipped but keep their index, so the seat numbers of the
        // others do not shift.
        if (!p.in_match) continue;
        // A tie keeps the earlier seat, which does no harm as the count below rejects ties.
        if (!best || compare(p, *best) > 0) {
            best = &p;
            best_seat = s;
        }
    }
    if (!best) return std::nullopt;
    // The best player matches itself, so the count is at least 1. Two players at level 7 with the
    // same experience make it 2, and nobody leads.
    std::size_t equal = 0;
    for (std::size_t s = 0; s < seats; ++s) {
        const state::PlayerState& p = state.players[s];
        if (p.in_match && compare(p, *best) == 0) ++equal;
    }
    if (equal != 1) return std::nullopt;
    // The cap of 256 seats keeps the index at 255 or less, so the cast loses nothing.
    return static_cast<std::uint8_t>(best_seat);
}

}  // namespace sim::systems::fight::targets
