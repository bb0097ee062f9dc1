/*
 * Turns the state of one tick into the shots its standing defences fire. `advance` indexes the
 * units once, finds the structures whose own weapon or crown is due, and passes each due weapon
 * through `salvo`, which applies the bonuses with `fortified` and lets `shots_from` pick targets
 * and price the hits. The `Context` handed down refers to the very state that `advance` later
 * changes, so new firing times are set aside during the loop and written only after it. Target
 * choice rests on distance and then id, which keeps it independent of the order in which the index
 * lists units.
 */
#include "sim/systems/towers.h"

#include <algorithm>
#include <compare>
#include <limits>
#include <set>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/num.h"
#include "sim/rules/combat.h"
#include "sim/forest.h"
#include "sim/map/geometry.h"
#include "sim/rules/heroes.h"
#include "sim/rules/modifiers.h"

namespace sim::systems::towers {

namespace pg = data::model::progression;
using data::model::world::Chain;
using data::model::world::Slow;
using ids::Owner;
using ids::UnitId;
using state::State;
using state::StructureKind;

namespace {

// Adds without wrapping: with `a` one below the maximum and `b` 3, `room` is 1, so the result
// stays at the maximum instead of wrapping round to 1.
std::uint32_t add_targets(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t room = std::numeric_limits<std::uint32_t>::max() - a;
    return b > room ? std::numeric_limits<std::uint32_t>::max() : a + b;
}

// A unit the structure may shoot at, wherever it stands: an enemy seat's
// unit that the structure's seat can see and that the rules know. Neutral
// camp units and the boss are left alone.
bool fair_game(const Context& c, const state::Structure& structure, const state::Unit& unit) {
    // The seat is tested before it is read, so ownerless units drop out here.
    if (!unit.owner.seat || *unit.owner.seat == structure.seat) return false;
    if (forest::hidden(c.state, unit, Owner::of_seat(structure.seat))) return false;
    // `hit_damage` reads the unit's definition without a null check and relies on this test having
    // passed.
    return c.world.unit_def(unit.kind) != nullptr;
}

// The id counts only on an exact tie: with units 7 and 3 both at 4 m, unit 3 wins whichever is
// seen first.
bool closer(float d, UnitId id, float best_d, UnitId best_id) {
    const auto order = core::num::total_cmp(d, best_d);
    return order < 0 || (order == 0 && id < best_id);
}

// The nearest unit to `from` among `ids` that passes `ok`, ties to the
// lower id.
template <class Ok>
const state::Unit* nearest(const Context& c, const std::vector<UnitId>& ids, Vec2 from, Ok ok) {
    // Points into the state's unit map, so the result holds only while that map is left alone.
    // `best_d` means nothing until `best` is set.
    const state::Unit* best = nullptr;
    float best_d = 0;
    for (const UnitId id : ids) {
        const auto it = c.state.units.find(id);
        if (it == c.state.units.end()) continue;
        const state::Unit& unit = it->second;
        const float d = map::geometry::length(unit.position - from);
        if (!ok(unit, d)) continue;
        if (!best || closer(d, id, best_d, best->id)) {
            best = &unit;
            best_d = d;
        }
    }
    return best;
}

// The factors multiply: a volley worth 20 after armour, heavy 1.5, structure multiplier 1.2 and
// falloff 0.5 gives 18. Regrouping the product could change the last bits of the float.
float hit_damage(const Context& c, const state::Structure& structure, const Volley& volley, const state::Unit& target,
                 float falloff) {
    const auto armor = rules::modifiers::armor(c.world, c.state, target);
    const auto& classes = c.world.unit_def(target.kind)->stats.classes;
    // The heavy bonus is all or nothing, and pierce armour exactly at the threshold already earns
    // it.
    const float heavy =
        volley.heavy && armor.pierce >= volley.heavy->pierce_armour_from ? volley.heavy->multiplier : 1.0f;
    const float multiplier = rules::modifiers::structure_attack_multiplier(c.world, c.state, structure);
    return ((rules::combat::volley(*volley.attack, armor, classes) * heavy) * multiplier) * falloff;
}

}  // namespace

// The volley borrows the attack by pointer, so `attack` must outlive it.
Volley own_volley(const data::model::unit::Attack& attack) {
    Volley v;
    v.attack = &attack;
    v.kind = data::model::world::ShotKind::Arrow;
    return v;
}

// The attack is borrowed, but chain, slow and heavy are copied, so `fortified` can alter them
// without touching the game data.
Volley crown_volley(const data::model::world::Crown& crown) {
    Volley v;
    v.attack = &crown.attack;
    v.chain = crown.chain;
    v.slow = crown.slow;
    v.heavy = crown.heavy;
    v.kind = crown.shot;
    return v;
}

Volley fortified(Volley volley, std::span<const Fortification> bonuses) {
    for (const Fortification& bonus : bonuses) {
        std::visit(
            [&](const auto& b) {
                using B = std::decay_t<decltype(b)>;
                // Reload and range shares add up over the list; a bonus type without a branch here
                // leaves the volley as it was.
                if constexpr (std::is_same_v<B, pg::TowerReload>) {
                    volley.reload_bonus += b.share;
                } else if constexpr (std::is_same_v<B, pg::TowerRange>) {
                    volley.range_bonus += b.metres;
                } else if constexpr (std::is_same_v<B, pg::Snare>) {
                    // The stronger slow stays.
                    if (!volley.slow || b.factor < volley.slow->factor) volley.slow = Slow{b.factor, b.duration_s};
                } else if constexpr (std::is_same_v<B, pg::Venom>) {
                    // Damage adds up while the later duration replaces the earlier: 10 over 5 s
                    // followed by 6 over 3 s becomes 16 over 3 s.
                    if (volley.venom) {
                        volley.venom->damage += b.damage;
                        volley.venom->duration_s = b.duration_s;
                    } else {
                        volley.venom = Venom{b.damage, b.duration_s};
                    }
                } else if constexpr (std::is_same_v<B, pg::Ricochet>) {
                    // An existing chain gains targets but keeps its own reach and falloff. A new
                    // one starts from 1 because the count includes the first target: a ricochet of
                    // 2 makes 3.
                    if (volley.chain)
                        volley.chain->targets = add_targets(volley.chain->targets, b.targets);
                    else
                        volley.chain = Chain{add_targets(1, b.targets), b.reach_m, b.falloff};
                }
            },
            bonus);
    }
    return volley;
}

std::vector<state::Shot> shots_from(const Context& c, const state::Structure& structure, const Volley& volley,
                                    Vec2 source, float radius) {
    if (!volley.attack) return {};
    const auto& attack = *volley.attack;
    const float range = attack.range_m + volley.range_bonus;

    const auto in_range = [&](const state::Unit& unit, float d) {
        if (!fair_game(c, structure, unit)) return false;
        // Range is measured edge to edge: centres 10 m apart, a source radius of 2 and a unit
        // radius of 0.5 leave a gap of 7.5. Overlapping bodies count as 0, which a positive
        // minimum range rejects.
        const float gap = core::num::fmax(0.0f, (d - radius) - c.world.unit_radius(unit.kind));
        return gap >= attack.min_range_m && gap <= range;
    };
    // The search is 2 m wider than the range to leave room for the target's own radius; `in_range`
    // makes the exact cut.
    const state::Unit* first = nearest(c, c.index.near(source, (radius + range) + 2.0f), source, in_range);
    if (!first) return {};

    std::vector<const state::Unit*> hits{first};
    if (volley.chain) {
        // Remembers who was hit, so a chain never bounces back to an earlier target.
        std::set<UnitId> hit{first->id};
        const float reach = volley.chain->reach_m;
        while (hits.size() < volley.chain->targets) {
            const state::Unit* previous = hits.back();
            // Bounces go by centre distance from the previous target and ignore the weapon's own
            // range, so a chain can run beyond it.
            const auto next_in_reach = [&](const state::Unit& unit, float d) {
                return d <= reach && !hit.contains(unit.id) && fair_game(c, structure, unit);
            };
            const state::Unit* next =
                nearest(c, c.index.near(previous->position, reach), previous->position, next_in_reach);
            if (!next) break;
            hit.insert(next->id);
            hits.push_back(next);
        }
    }

    const float speed = c.world.data().rules.combat.projectile_speed_mps;
    const float flight_s = core::num::fmax(0.0f, map::geometry::length(first->position - source) / speed);
    // At least one tick, so a shot never lands on the tick it was fired.
    const std::uint64_t travel = std::max<std::uint64_t>(1, c.world.ticks(flight_s));
    const std::uint64_t lands = core::num::tick_add(c.state.tick, travel);

    std::vector<state::Shot> shots;
    shots.reserve(hits.size());
    float falloff = 1.0f;  // the chain's falloff to the power of the hit's place
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // Only a chain adds a second hit, so `chain` is set here. A falloff of 0.5 gives three
        // hits 1, 0.5 and 0.25 of the damage.
        if (i > 0) falloff *= volley.chain->falloff;
        state::Shot shot;
        shot.target = state::Target::unit(hits[i]->id);
        shot.at = i == 0 ? source : hits[i - 1]->position;
        shot.fired_at = c.state.tick;
        // Each bounce lands one tick after the one before.
        shot.arrives = core::num::tick_add(lands, i);
        shot.damage = hit_damage(c, structure, volley, *hits[i], falloff);
        if (volley.slow) shot.slow = state::SlowHit{c.world.ticks(volley.slow->duration_s), volley.slow->factor};
        // Stored as damage per second: 12 over 4 s is 3. The 0.1 s floor prevents division by
        // zero. Falloff weakens neither slow nor venom.
        if (volley.venom)
            shot.burn = state::BurnHit{c.world.ticks(volley.venom->duration_s),
                                       volley.venom->damage / core::num::fmax(volley.venom->duration_s, 0.1f)};
        shot.owner = Owner::of_seat(structure.seat);
        shot.kind = volley.kind;
        shots.push_back(std::move(shot));
    }
    return shots;
}

std::optional<Fired> salvo(const Context& c, const state::Structure& structure, const Volley& volley,
                           std::span<const Fortification> bonuses) {
    const Volley armed = fortified(volley, bonuses);
    const float radius = rules::structure_def(c.world.data(), structure.kind).radius_m;
    std::vector<state::Shot> shots = shots_from(c, structure, armed, structure.position, radius);
    if (shots.empty()) return std::nullopt;
    // A volley without an attack makes no shots and has returned above, so `attack` is set. A 2 s
    // reload with a bonus of 0.25 takes 1.6 s.
    const float reload_s = armed.attack->reload_s / (1.0f + armed.reload_bonus);
    const std::uint64_t wait = std::max<std::uint64_t>(1, c.world.ticks(reload_s));
    // The wait runs from the firing tick, not from the old ready time, so idle time does not save
    // up extra salvos.
    return Fired{core::num::tick_add(c.state.tick, wait), std::move(shots)};
}

Outcome advance(const world::World& world, State state) {
    const auto& data = world.data();
    const spatial::SpatialIndex index = spatial::SpatialIndex::build(state.units);
    const Context c{world, state, index};

    // An empty clock means that part did not fire and keeps its old time.
    struct Clocks {
        state::StructureId id;
        std::optional<std::uint64_t> own;
        std::optional<std::uint64_t> crown;
    };
    std::vector<Clocks> moved;
    std::vector<state::Shot> shots;

    for (const auto& [id, structure] : state.structures) {
        if (!structure.standing) continue;
        if (structure.kind != StructureKind::Tower && structure.kind != StructureKind::Gate &&
            structure.kind != StructureKind::GateTower)
            continue;
        const auto& own_attack = rules::structure_def(data, structure.kind).stats.attack;
        const bool own_due = own_attack && state.tick >= structure.ready_at;
        const data::model::world::Crown* crown = nullptr;
        if (structure.kind == StructureKind::Tower && structure.crown && structure.crown->ready &&
            state.tick >= structure.crown->volley_at) {
            const auto it = data.structures.crowns.find(structure.crown->crown);
            // A crown whose id is not in the game data stays silent.
            if (it != data.structures.crowns.end()) crown = &it->second;
        }
        // Fortifications are looked up only once something is due.
        if (!own_due && !crown) continue;

        const std::vector<Fortification> bonuses = rules::heroes::fortifications(data, state, structure.seat);
        Clocks clocks{id, std::nullopt, std::nullopt};
        if (own_due) {
            if (auto fired = salvo(c, structure, own_volley(*own_attack), bonuses)) {
                clocks.own = fired->ready_at;
                for (auto& shot : fired->shots) shots.push_back(std::move(shot));
            }
        }
        if (crown) {
            if (auto fired = salvo(c, structure, crown_volley(*crown), bonuses)) {
                clocks.crown = fired->ready_at;
                for (auto& shot : fired->shots) shots.push_back(std::move(shot));
            }
        }
        if (clocks.own || clocks.crown) moved.push_back(std::move(clocks));
    }

    for (const Clocks& clocks : moved) {
        state::Structure& structure = state.structures.at(clocks.id);
        if (clocks.own) structure.ready_at = *clocks.own;
        // `crown` was set for this structure when its salvo fired, and nothing has changed the
        // state since.
        if (clocks.crown) structure.crown->volley_at = *clocks.crown;
    }
    return {std::move(state), std::move(shots)};
}

}  // namespace sim::systems::towers
