/*
 * Places melee attackers round their targets by testing every candidate point. The batch path
 * groups units by target, sorts each group by distance and hands out points one attacker at a
 * time, each spot given out narrowing what the next may take. The single-attacker path gathers
 * bodies and claims afresh from the state and asks the same search. Both lean on the order within
 * the list of places: bodies first, bare claims after them.
 */
#include "sim/systems/melee/rule.h"

#include <algorithm>
#include <variant>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/systems/melee/search.h"
#include "sim/systems/movement/movement.h"

namespace sim::systems::melee {

namespace {

using state::Target;
using state::Unit;

// The ground is built once and kept in the closure, so testing the many points of a ring does not
// work out the walker's rights again for each.
auto passable_for(const world::World& world, const state::State& state, const movement::Passage& passage,
                  const Unit& unit) {
    return [ground = ground_for(world, state, passage, unit)](Vec2 p) { return ground.passable(p); };
}

// Units standing near the target that are neither the target nor one of the
// listed attackers (`skip`, ascending). Units walking somewhere are left out:
// they will not be there when the attacker passes.
std::vector<Circle> obstacles_round(const Bodies& bodies, const Target& target, const fight::targets::Profile& profile,
                                    std::span<const state::UnitId> skip) {
    // Null when the target is not a unit; then no body is left out as the target itself.
    const auto* struck = std::get_if<Target::Unit>(&target.value);
    std::vector<Circle> out;
    bodies.visit(profile.position, profile.radius + 6.0f, [&](state::UnitId id, const Unit& u, float radius, Vec2) {
        if (struck && struck->id == id) return;
        // An engaged unit stays an obstacle even when it has a goal.
        if (u.goal && !u.engaged) return;
        // The binary search needs `skip` sorted, which `ids_of` sees to.
        if (std::binary_search(skip.begin(), skip.end(), id)) return;
        out.push_back(Circle{u.position, radius});
    });
    return out;
}

// Appends without clearing, so the caller empties `out` first; input order is kept.
void add_near_points(std::span<const Circle> circles, Vec2 centre, float reach, float attacker_radius,
                     std::vector<Circle>& out) {
    const NearPoints near(centre, reach, attacker_radius);
    for (const Circle& c : circles)
        if (near.keeps(c.centre, c.radius)) out.push_back(c);
}

void add_near_ways(std::span<const Circle> obstacles, Vec2 start, Vec2 centre, float reach, float attacker_radius,
                   std::vector<Circle>& out) {
    const NearWays near(start, centre, reach, attacker_radius);
    for (const Circle& o : obstacles)
        if (near.keeps(o.centre, o.radius)) out.push_back(o);
}

// The slots of one target's attackers: the ones that found a spot first, in
// order of distance, then the ones that wait. Empty when the target cannot
// be attacked.
std::vector<std::pair<state::UnitId, Placed>> assign_target(const world::World& world, const state::State& state,
                                                            const Bodies& bodies, const Target& target,
                                                            std::span<const Unit* const> attackers) {
    std::vector<std::pair<state::UnitId, Placed>> out;
    const auto profile = fight::targets::profile(world, state, target);
    if (!profile) return out;
    const Vec2 centre = profile->position;

    // The order decides who gets the better spots, as each attacker sees only the claims of those
    // before it.
    const std::vector<const Unit*> order = nearest_first(attackers, centre);
    const std::vector<state::UnitId> skip = ids_of(attackers);
    const std::vector<Circle> obstacles = obstacles_round(bodies, target, *profile, skip);
    // Spots handed out so far.
    std::vector<Circle> taken;
    const movement::Passage passage = movement::Passage::from_state(world, state);

    // Nearest first onto the melee ring; whoever finds no spot waits.
    std::vector<const Unit*> waiting;
    // These buffers outlive the loop so that their storage is reused; each search refills them.
    Rooms rooms;
    std::vector<Circle> occupied;
    std::vector<Circle> in_way;
    for (const Unit* a : order) {
        // Rings depend on the attacker's body and reach, so two attackers of one target may search
        // different rings.
        const Rings r = rings_of(world, *a, profile->radius);
        const auto passable = passable_for(world, state, passage, *a);
        occupied.clear();
        add_near_points(obstacles, centre, ring_reach(r.ring), r.radius, occupied);
        // Must be counted before the claims are appended: the search lets the first `near_bodies`
        // circles block a walk, while claims only keep others from standing there.
        const std::size_t near_bodies = occupied.size();
        occupied.insert(occupied.end(), taken.begin(), taken.end());
        // Called by the search only once a free, passable point is not already blocked by the
        // bodies at the ring. The span views `in_way`, so it holds until the next attacker's call
        // refills it.
        const auto ways = [&] {
            in_way.clear();
            add_near_ways(obstacles, a->position, centre, way_reach(r), r.radius, in_way);
            return std::span<const Circle>(in_way);
        };
        if (auto spot = pick_tested(*a, centre, r.ring, r.radius, r.outer, Places{occupied, near_bodies}, ways,
                                    passable, rooms)) {
            // Recorded with the attacker's own radius, so later attackers keep their distance: two
            // bodies of radius 0.5 end up at least 0.5 + 0.5 + 0.1 = 1.1 apart.
            taken.push_back(Circle{spot->spot, r.radius});
            out.emplace_back(a->id, Placed{target, Slot{*spot}});
        } else if (any_ring_point_passable(centre, bearing(centre, a->position), r.ring, passable)) {
            // Waiting is put off until every attacker has tried the melee ring, so a waiting place
            // never takes room from a melee spot.
            waiting.push_back(a);
        } else {
            // Walled in on every side: go straight at it.
            out.emplace_back(a->id, Placed{target, Slot{Slot::Spot{centre, std::nullopt}}});
        }
    }

    // The outer ring needs no clear way, only room.
    for (const Unit* a : waiting) {
        const Rings r = rings_of(world, *a, profile->radius);
        const auto passable = passable_for(world, state, passage, *a);
        occupied.clear();
        add_near_points(obstacles, centre, ring_reach(r.outer), r.radius, occupied);
        // By now `taken` holds the melee spots and the waiting places given out so far, so waiters
        // keep clear of both.
        occupied.insert(occupied.end(), taken.begin(), taken.end());
        // No way to test: nothing here blocks one.
        const auto spot = pick_tested(*a, centre, r.outer, r.radius, r.outer, Places{occupied, 0},
                                      [] { return std::span<const Circle>{}; }, passable, rooms);
        // With no room on the outer ring the attacker waits where it stands, and that position is
        // claimed as well.
        const Vec2 at = spot ? spot->spot : a->position;
        taken.push_back(Circle{at, r.radius});
        out.emplace_back(a->id, Placed{target, Slot{Slot::Wait{at}}});
    }
    return out;
}

}  // namespace

bool TargetOrder::operator()(const Target& a, const Target& b) const {
    // Past this line both hold the same alternative, so the `std::get` calls on `b` match `a`. A
    // third alternative would need its own branch, as the last line would throw for it.
    if (a.value.index() != b.value.index()) return a.value.index() < b.value.index();
    if (const auto* u = std::get_if<Target::Unit>(&a.value)) return u->id < std::get<Target::Unit>(b.value).id;
    return std::get<Target::Structure>(a.value).id < std::get<Target::Structure>(b.value).id;
}

// The groups hold pointers into `state.units`, so they must not outlive the state or a change to
// that container.
AttackGroups attack_groups(const world::World& world, const state::State& state) {
    AttackGroups groups;
    for (const auto& [id, unit] : state.units) {
        if (unit.engaged || !unit.target || !melee_reach(world, unit)) continue;
        groups[*unit.target].push_back(&unit);
    }
    return groups;
}

std::vector<const Unit*> nearest_first(std::span<const Unit* const> attackers, Vec2 centre) {
    std::vector<const Unit*> order(attackers.begin(), attackers.end());
    std::stable_sort(order.begin(), order.end(), [&](const Unit* a, const Unit* b) {
        // A plain `<` on a NaN distance would break the strict ordering the sort requires. Ties go
        // to the lower id: distances 2, 1, 2 for ids 7, 9, 3 give 9, 3, 7.
        const auto c = core::num::total_cmp(map::geometry::length(a->position - centre),
                                            map::geometry::length(b->position - centre));
        if (c != 0) return c < 0;
        return a->id < b->id;
    });
    return order;
}

std::vector<state::UnitId> ids_of(std::span<const Unit* const> attackers) {
    std::vector<state::UnitId> ids;
    ids.reserve(attackers.size());
    for (const Unit* a : attackers) ids.push_back(a->id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

Assignment assign(const world::World& world, const state::State& state, const Bodies& bodies) {
    Assignment out;
    // A unit has one target and so falls into one group; claims are kept per target and do not
    // carry over to the next.
    for (const auto& [target, attackers] : attack_groups(world, state)) {
        for (auto& [id, placed] : assign_target(world, state, bodies, target, attackers))
            out.insert_or_assign(id, std::move(placed));
    }
    return out;
}

std::optional<Vec2> open_spot(const world::World& world, const state::State& state, const Bodies& bodies,
                              const Unit& attacker, const Target& target, const fight::targets::Profile& profile) {
    const Vec2 centre = profile.position;
    if (!melee_reach(world, attacker)) return centre;
    const Rings r = rings_of(world, attacker, profile.radius);

    // The bodies standing round the target, as in `obstacles_round`, each
    // kept only where it can matter.
    const auto* struck = std::get_if<Target::Unit>(&target.value);
    const NearWays ways(attacker.position, centre, way_reach(r), r.radius);
    const NearPoints points(centre, ring_reach(r.ring), r.radius);
    std::vector<Circle> obstacles;
    std::vector<Circle> occupied;
    bodies.visit(centre, profile.radius + 6.0f, [&](state::UnitId id, const Unit& u, float body, Vec2 at) {
        // Only the attacker and the struck unit are left out, so other attackers standing near
        // count as bodies here, unlike in `assign_target`.
        if (id == attacker.id || (struck && struck->id == id)) return;
        // A body may pass both filters and land in both lists: one blocks walks, the other blocks
        // standing.
        const bool in_way = ways.keeps(at, body);
        const bool near = points.keeps(at, body);
        if (!in_way && !near) return;
        if (u.goal && !u.engaged) return;
        if (in_way) obstacles.push_back(Circle{u.position, body});
        if (near) occupied.push_back(Circle{u.position, body});
    });
    const std::size_t near_bodies = occupied.size();
    // Spots other attackers of the target are already walking to count as
    // taken, so that two attackers do not pick the same one.
    bodies.visit_targeting(centre, profile.radius + 12.0f, target, [&](state::UnitId id, const Unit& u, float body, Vec2) {
        if (id == attacker.id) return;
        // Engaged units are not walking to a spot. A goal counts only within 0.3 of this
        // attacker's ring: for a ring of 2.0, from 1.7 to 2.3 off the centre.
        if (u.engaged || !u.goal || !on_ring(*u.goal, centre, r.ring)) return;
        occupied.push_back(Circle{*u.goal, body});
    });

    const movement::Passage passage = movement::Passage::from_state(world, state);
    const auto passable = passable_for(world, state, passage, attacker);
    Rooms rooms;
    if (auto spot = pick_tested(attacker, centre, r.ring, r.radius, r.outer, Places{occupied, near_bodies},
                                [&] { return std::span<const Circle>(obstacles); }, passable, rooms))
        return spot->spot;
    // None also covers points that are free but have no clear way, since only passability is asked
    // here.
    if (any_ring_point_passable(centre, bearing(centre, attacker.position), r.ring, passable)) return std::nullopt;
    return centre;
}

Vec2 waiting_spot(const world::World& world, const Unit& attacker, const fight::targets::Profile& profile) {
    const Rings r = rings_of(world, attacker, profile.radius);
    const Vec2 centre = profile.position;
    const Vec2 off = attacker.position - centre;
    const float d = map::geometry::length(off);
    if (d >= r.outer) return attacker.position;
    // At the very centre there is no direction to follow, and the division below would be by zero.
    if (d == 0.0f) return centre + Vec2{r.outer, 0.0f};
    // Scales the offset to the outer ring: offset (0.6, 0.8) has length 1, so an outer ring of 3
    // gives (1.8, 2.4).
    return centre + Vec2{(r.outer * off.x) / d, (r.outer * off.y) / d};
}

}  // namespace sim::systems::melee
