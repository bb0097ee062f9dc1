#include "sim/systems/surround.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <compare>
#include <deque>
#include <limits>
#include <numbers>
#include <ranges>
#include <string>
#include <unordered_map>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/systems/movement/movement.h"
#include "sim/systems/ring.h"

namespace sim::systems::surround {

namespace {

using state::Target;
using state::Unit;

using ring::candidate;
using ring::Room;
using ring::turns;

// The unit vector from `from` toward `to`; (1, 0) when there is none.
Vec2 bearing(Vec2 from, Vec2 to) {
    const Vec2 b = map::geometry::unit_or_zero(to - from);
    if (b.x == 0.0f && b.y == 0.0f) return {1.0f, 0.0f};
    return b;
}

// `map::geometry::length` spelt out, so that the hot loops below need no call;
// the same arithmetic in the same order.
float length_of(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The attacker's measures against one target.
struct Rings {
    float radius = 0.5f;  // the attacker's body
    float ring = 0;       // the melee ring
    float outer = 0;      // the outer ring
};

bool all_melee(const data::model::unit::UnitDef& def) {
    return std::all_of(def.stats.attacks.begin(), def.stats.attacks.end(),
                       [](const auto& entry) { return entry.second.range_m <= 1.0f; });
}

// How far past the ring a melee kind strikes from.
float reach_of(const data::model::unit::UnitDef& def) {
    float longest = 0;
    for (const auto& [mode, attack] : def.stats.attacks) longest = core::num::fmax(longest, attack.range_m);
    return core::num::fmax(longest - 0.05f, 0.0f);
}

Rings rings_of(const world::World& world, const Unit& attacker, float target_radius) {
    const auto* def = world.unit_def(attacker.kind);
    const float reach = def && all_melee(*def) ? reach_of(*def) : 0.0f;
    Rings r;
    r.radius = world.unit_radius(attacker.kind);
    r.ring = target_radius + r.radius + reach;
    r.outer = r.ring + 2.0f * r.radius + 0.3f;
    return r;
}

template <class Pass>
bool any_ring_point_passable(Vec2 centre, Vec2 from, float radius, const Pass& passable) {
    for (std::size_t i = 0; i < turns().size(); ++i)
        if (passable(candidate(centre, from, radius, i))) return true;
    return false;
}

// The places a search weighs: first the bodies (`bodies` of them), each of
// which is an obstacle as well should it stand in the way, then places that
// are only claimed.
struct Places {
    std::span<const Circle> all;
    std::size_t bodies = 0;
};

// Every obstacle keeps its body clear of the attacker's walk from `a` to
// `b`, with a little give.
// `map::geometry::distance_to_segment` is spelt out with the segment's own terms
// worked out once: the same arithmetic in the same order per obstacle.
//
// Whether an obstacle is in the way is a pure yes or no, so the order they
// are asked in cannot change the answer: `hint` names the obstacle that
// blocked the last way asked about, which is asked first, as the ways to
// neighbouring points of the ring are mostly blocked by the same body.
bool clear_way(Vec2 a, Vec2 b, std::span<const Circle> obstacles, float attacker_radius, std::size_t& hint) {
    const Vec2 d = b - a;
    const float len2 = d.x * d.x + d.y * d.y;
    const auto blocks = [&](const Circle& o) {
        float distance;
        if (len2 == 0.0f) {
            distance = length_of(o.centre - a);
        } else {
            const Vec2 ap = o.centre - a;
            float t = (ap.x * d.x + ap.y * d.y) / len2;
            if (t < 0.0f) t = 0.0f;
            if (t > 1.0f) t = 1.0f;
            distance = length_of(o.centre - (a + d * t));
        }
        return !(distance >= (o.radius + attacker_radius) - 0.05f);
    };
    if (hint < obstacles.size() && blocks(obstacles[hint])) return false;
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        if (blocks(obstacles[i])) {
            hint = i;
            return false;
        }
    }
    return true;
}

// Body radii: the ones the index kept when it has them, else by kind from
// the game data, each kind looked up once (a crowd holds few kinds and many
// units, and the game data's lookup compares strings).
class Radii {
public:
    Radii(const world::World& world, const spatial::SpatialIndex& index) : world_(world), kept_(index.has_radii()) {}

    float of(const Unit& u, float kept) {
        if (kept_) return kept;
        for (const auto& [k, r] : seen_)
            if (*k == u.kind) return r;
        const float r = world_.unit_radius(u.kind);
        seen_.emplace_back(&u.kind, r);
        return r;
    }

private:
    const world::World& world_;
    bool kept_;
    std::vector<std::pair<const std::string*, float>> seen_;
};

// Units standing near the target that are neither the target nor one of the
// listed attackers (`skip`, ascending). Units walking somewhere are left out:
// they will not be there when the attacker passes.
std::vector<Circle> obstacles_round(const spatial::SpatialIndex& index, Radii& radii, const Target& target,
                                    const fight::targets::Profile& profile, std::span<const state::UnitId> skip) {
    const auto* struck = std::get_if<Target::Unit>(&target.value);
    std::vector<Circle> out;
    index.visit(profile.position, profile.radius + 6.0f, [&](state::UnitId id, const Unit& u, float radius, Vec2) {
        if (struck && struck->id == id) return;
        if (u.goal && !u.engaged) return;
        if (std::binary_search(skip.begin(), skip.end(), id)) return;
        out.push_back(Circle{u.position, radii.of(u, radius)});
    });
    return out;
}

// The searches below test each candidate point against every circle, for up
// to 33 points per attacker; most circles round a crowded target are too
// far off to matter for any of them. These filters drop only circles that
// provably cannot: every bound carries a margin far beyond the rounding of
// the distances, and a circle whose distance or bound is not a number is
// kept.

// Slack for rounding in the bounds, growing with the size of the numbers.
float slack(Vec2 a, Vec2 b, float reach) {
    return 0.5f + 1e-5f * (std::fabs(a.x) + std::fabs(a.y) + std::fabs(b.x) + std::fabs(b.y) + std::fabs(reach));
}

bool all_finite(Vec2 a, Vec2 b, float reach) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y) &&
           std::isfinite(reach);
}

// The circles that may keep an attacker of body `attacker_radius` off a
// point within `reach` of `centre` (the occupancy test of `pick_on`).
class NearPoints {
public:
    NearPoints(Vec2 centre, float reach, float attacker_radius)
        : all_(!all_finite(centre, centre, reach) || !std::isfinite(attacker_radius)),
          centre_(centre),
          base_(reach + attacker_radius + 0.1f + slack(centre, centre, reach)) {}

    bool keeps(Vec2 at, float radius) const { return keeps_at(length_of(at - centre_), radius); }
    // The same for a circle `distance` (`length_of(at - centre)`) from the
    // centre.
    bool keeps_at(float distance, float radius) const { return all_ || !(distance > base_ + radius); }
    // No circle of at most `largest` radius farther than this from the
    // centre is kept (float sums grow with their terms).
    float cutoff(float largest) const {
        return all_ ? std::numeric_limits<float>::infinity() : base_ + largest;
    }

private:
    bool all_;
    Vec2 centre_;
    float base_;
};

// The obstacles that may stand in the way of a walk from `start` to a point
// within `reach` of `centre`, or between two such points: all of those walks
// lie within `reach` of the segment from `start` to `centre`.
class NearWays {
public:
    NearWays(Vec2 start, Vec2 centre, float reach, float attacker_radius)
        : all_(!all_finite(start, centre, reach) || !std::isfinite(attacker_radius)),
          start_(start),
          centre_(centre),
          base_(reach + attacker_radius + slack(start, centre, reach)),
          x0_(std::min(start.x, centre.x)),
          x1_(std::max(start.x, centre.x)),
          y0_(std::min(start.y, centre.y)),
          y1_(std::max(start.y, centre.y)) {}

    // No circle of at most `largest` radius farther than this from the
    // centre is kept: every point of the segment lies within its length of
    // the centre, and the metre on top stays far beyond the rounding.
    float cutoff(float largest) const {
        if (all_) return std::numeric_limits<float>::infinity();
        return length_of(start_ - centre_) + base_ + largest + 1.0f;
    }

    bool keeps(Vec2 at, float radius) const {
        if (all_) return true;
        const float bound = base_ + radius;
        // The segment's box first: no point of the segment is nearer than it.
        if (at.x < x0_ - bound || at.x > x1_ + bound || at.y < y0_ - bound || at.y > y1_ + bound) return false;
        // Squared, so that most obstacles cost no root; a filter need only
        // stay on the safe side, which the slack in `bound` sees to.
        const Vec2 d = centre_ - start_;
        const float len2 = d.x * d.x + d.y * d.y;
        float t = len2 > 0.0f ? ((at.x - start_.x) * d.x + (at.y - start_.y) * d.y) / len2 : 0.0f;
        if (t < 0.0f) t = 0.0f;
        if (t > 1.0f) t = 1.0f;
        const float ex = at.x - (start_.x + d.x * t);
        const float ey = at.y - (start_.y + d.y * t);
        return !(bound >= 0.0f && ex * ex + ey * ey > bound * bound);
    }

private:
    bool all_;
    Vec2 start_;
    Vec2 centre_;
    float base_;
    float x0_, x1_, y0_, y1_;
};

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

// How far from the target's centre the points `pick_on` tries lie: a kept
// goal may be 0.3 m off the ring, and a detour runs over the outer ring.
float ring_reach(float radius) { return radius + 0.3f; }
float way_reach(const Rings& r) {
    if (!std::isfinite(r.ring) || !std::isfinite(r.outer)) return std::numeric_limits<float>::quiet_NaN();
    return std::max(ring_reach(r.ring), r.outer);
}

// `Passage::passable` for the unit, with the walker's rights bound once.
movement::Ground ground_for(const world::World& world, const state::State& state, const movement::Passage& passage,
                            const Unit& unit) {
    const movement::Walker walker = movement::Walker::of(world, state, unit);
    return movement::Ground(world.map().grid, passage.access(walker), walker.seat_byte(),
                            std::span<const map::grid::Cell>{});
}

auto passable_for(const world::World& world, const state::State& state, const movement::Passage& passage,
                  const Unit& unit) {
    return [ground = ground_for(world, state, passage, unit)](Vec2 p) { return ground.passable(p); };
}

bool on_ring(Vec2 point, Vec2 centre, float radius) {
    return std::fabs(length_of(point - centre) - radius) <= 0.3f;
}

// `pick_on` with any passability test. Every test a point undergoes is a
// pure yes or no, so the order they are made in does not change the
// answer: the circle that ruled out the last point on the same side is
// tried first, as neighbouring points of a full ring are mostly ruled out
// by the same body.
//
// `ways()` gives the obstacles. It is asked for them only once a point is
// free and passable, and a way is not already proven blocked by one of the
// bodies among the places (`Places::bodies`): round a crowded target the
// ways to free points mostly run into the crowd at the ring, and the
// obstacles, which may stand anywhere along the walk, cost more to gather
// than the bodies at the ring.
//
// `judge(from, i, p)` may settle the room test of point `i` of the fan, `p`,
// beforehand (`ring::Cover`); the places are gathered, by `places()`, only
// for a point it leaves unsure or for the bodies among them. `all_taken`,
// when given, is set to whether every point of the fan was taken.
template <class Pass, class Ways, class PlacesOf, class Judge>
std::optional<Slot::Spot> pick_around(const state::Unit& attacker, Vec2 centre, float radius, float attacker_radius,
                                      float outer, const PlacesOf& places, const Ways& ways, const Pass& passable,
                                      ring::Rooms& rooms, Judge judge, bool* all_taken = nullptr) {
    const Vec2 start = attacker.position;
    std::optional<Places> placed;
    const auto place_list = [&]() -> const Places& {
        if (!placed) placed = places();
        return *placed;
    };
    std::optional<std::span<const Circle>> gathered;
    // The circle that ruled out the last point on either side of the
    // attacker's bearing (the search alternates between the sides), and
    // the obstacles that blocked the last straight way and detour.
    std::array<std::size_t, 2> blockers{0, 0};
    std::size_t side = 0;
    std::size_t straight = 0, out = 0, back = 0;
    std::size_t near_straight = 0, near_out = 0, near_back = 0;
    // The room each occupied place keeps clear, worked out once for the up
    // to 33 points instead of once per point (`rooms` is the caller's, so
    // that its storage serves many searches).
    bool measured = false;
    const auto measure = [&] {
        measured = true;
        const std::span<const Circle> all = place_list().all;
        rooms.resize(all.size());
        for (std::size_t i = 0; i < all.size(); ++i) rooms.set(i, Room::of(all[i].centre, all[i].radius, attacker_radius));
    };
    // Whether some place takes `p`, unless the verdict settles it; the
    // place that took the last point on this side is asked first. Most
    // points of a crowded ring are taken: they need no more than this.
    const auto taken = [&](Vec2 p, ring::Verdict verdict) {
        if (verdict != ring::Verdict::unsure) return verdict == ring::Verdict::taken;
        if (!measured) measure();
        std::size_t& blocker = blockers[side];
        if (blocker < rooms.size() && rooms.takes(blocker, p)) return true;
        const std::size_t first = rooms.first_taking(p);
        if (first == rooms.size()) return false;
        blocker = first;
        return true;
    };
    // The spot at a point no place takes, when the attacker may stand there
    // and a way leads to it.
    const auto reach = [&](Vec2 p) -> std::optional<Slot::Spot> {
        if (!passable(p)) return std::nullopt;
        if (!gathered) {
            // A way some body at the ring blocks is blocked: every such body
            // is among the obstacles too, as the obstacles hold every body
            // that can stand in the way of these walks.
            const Places& near = place_list();
            const std::span<const Circle> bodies = near.all.first(near.bodies);
            if (!clear_way(start, p, bodies, attacker_radius, near_straight)) {
                const Vec2 q = centre + outer * bearing(centre, p);
                if (!clear_way(start, q, bodies, attacker_radius, near_out) ||
                    !clear_way(q, p, bodies, attacker_radius, near_back) || !passable(q))
                    return std::nullopt;
            }
            gathered = ways();
        }
        const std::span<const Circle> obstacles = *gathered;
        if (clear_way(start, p, obstacles, attacker_radius, straight)) return Slot::Spot{p, std::nullopt};
        const Vec2 q = centre + outer * bearing(centre, p);
        if (clear_way(start, q, obstacles, attacker_radius, out) && clear_way(q, p, obstacles, attacker_radius, back) &&
            passable(q))
            return Slot::Spot{p, q};
        return std::nullopt;
    };

    if (attacker.goal && on_ring(*attacker.goal, centre, radius) && !taken(*attacker.goal, ring::Verdict::unsure)) {
        if (auto kept = reach(*attacker.goal)) return kept;
    }
    const Vec2 from = bearing(centre, attacker.position);
    const auto& table = turns();
    bool every = true;
    if (all_taken) *all_taken = false;
    for (std::size_t i = 0; i < table.size(); ++i) {
        side = i % 2;
        // `candidate`, with the table looked up once.
        const Vec2 p = centre + radius * ring::turned(from, table[i]);
        if (taken(p, judge(from, i, p))) continue;
        if (auto found = reach(p)) return found;
        every = false;
    }
    if (all_taken) *all_taken = every;
    return std::nullopt;
}

// `pick_around` with every place given and every point tested.
template <class Pass, class Ways>
std::optional<Slot::Spot> pick_tested(const state::Unit& attacker, Vec2 centre, float radius, float attacker_radius,
                                      float outer, Places occupied, const Ways& ways, const Pass& passable,
                                      ring::Rooms& rooms) {
    return pick_around(
        attacker, centre, radius, attacker_radius, outer, [occupied] { return occupied; }, ways, passable, rooms,
        [](Vec2, std::size_t, Vec2) { return ring::Verdict::unsure; });
}

}  // namespace

bool melee_reach(const world::World& world, const state::Unit& unit) {
    const auto* def = world.unit_def(unit.kind);
    return def && all_melee(*def);
}

std::optional<Slot::Spot> pick_on(const state::Unit& attacker, const fight::targets::Profile& target, float radius,
                                  float attacker_radius, float outer, std::span<const Circle> occupied,
                                  std::span<const Circle> obstacles, const Passable& passable) {
    ring::Rooms rooms;
    // The places are not known to be obstacles here.
    return pick_tested(attacker, target.position, radius, attacker_radius, outer, Places{occupied, 0},
                       [&] { return obstacles; }, passable, rooms);
}

namespace {

// The attackers of one target in the order they are placed: nearest first,
// then by id.
std::vector<const Unit*> nearest_first(std::span<const Unit* const> attackers, Vec2 centre) {
    std::vector<const Unit*> order(attackers.begin(), attackers.end());
    std::stable_sort(order.begin(), order.end(), [&](const Unit* a, const Unit* b) {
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

// Targets in their own order (units before structures, then by id), each
// with the melee attackers that want a slot at it.
auto attack_groups(const world::World& world, const state::State& state) {
    const auto before = [](const Target& a, const Target& b) {
        if (a.value.index() != b.value.index()) return a.value.index() < b.value.index();
        if (const auto* u = std::get_if<Target::Unit>(&a.value)) return u->id < std::get<Target::Unit>(b.value).id;
        return std::get<Target::Structure>(a.value).id < std::get<Target::Structure>(b.value).id;
    };
    std::map<Target, std::vector<const Unit*>, decltype(before)> groups(before);
    for (const auto& [id, unit] : state.units) {
        if (unit.engaged || !unit.target || !melee_reach(world, unit)) continue;
        groups[*unit.target].push_back(&unit);
    }
    return groups;
}

}  // namespace

std::vector<std::pair<state::UnitId, Placed>> assign_target(const world::World& world, const state::State& state,
                                                            const spatial::SpatialIndex& index,
                                                            const state::Target& target,
                                                            std::span<const state::Unit* const> attackers) {
    std::vector<std::pair<state::UnitId, Placed>> out;
    const auto profile = fight::targets::profile(world, state, target);
    if (!profile) return out;
    const Vec2 centre = profile->position;

    const std::vector<const Unit*> order = nearest_first(attackers, centre);
    const std::vector<state::UnitId> skip = ids_of(attackers);
    Radii radii(world, index);
    const std::vector<Circle> obstacles = obstacles_round(index, radii, target, *profile, skip);
    // Spots handed out so far.
    std::vector<Circle> taken;
    const movement::Passage passage = movement::Passage::from_state(world, state);

    // Nearest first onto the melee ring; whoever finds no spot waits.
    std::vector<const Unit*> waiting;
    ring::Rooms rooms;
    std::vector<Circle> occupied;
    std::vector<Circle> in_way;
    for (const Unit* a : order) {
        const Rings r = rings_of(world, *a, profile->radius);
        const auto passable = passable_for(world, state, passage, *a);
        occupied.clear();
        add_near_points(obstacles, centre, ring_reach(r.ring), r.radius, occupied);
        const std::size_t bodies = occupied.size();
        occupied.insert(occupied.end(), taken.begin(), taken.end());
        const auto ways = [&] {
            in_way.clear();
            add_near_ways(obstacles, a->position, centre, way_reach(r), r.radius, in_way);
            return std::span<const Circle>(in_way);
        };
        if (auto spot = pick_tested(*a, centre, r.ring, r.radius, r.outer, Places{occupied, bodies}, ways, passable,
                                    rooms)) {
            taken.push_back(Circle{spot->spot, r.radius});
            out.emplace_back(a->id, Placed{target, Slot{*spot}});
        } else if (any_ring_point_passable(centre, bearing(centre, a->position), r.ring, passable)) {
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
        occupied.insert(occupied.end(), taken.begin(), taken.end());
        // No way to test: nothing here blocks one.
        const auto spot = pick_tested(*a, centre, r.outer, r.radius, r.outer, Places{occupied, 0},
                                      [] { return std::span<const Circle>{}; }, passable, rooms);
        const Vec2 at = spot ? spot->spot : a->position;
        taken.push_back(Circle{at, r.radius});
        out.emplace_back(a->id, Placed{target, Slot{Slot::Wait{at}}});
    }
    return out;
}

Assignment assign(const world::World& world, const state::State& state, const spatial::SpatialIndex& index) {
    Assignment out;
    for (const auto& [target, attackers] : attack_groups(world, state)) {
        for (auto& [id, placed] : assign_target(world, state, index, target, attackers))
            out.insert_or_assign(id, std::move(placed));
    }
    return out;
}

std::optional<Vec2> open_spot(const world::World& world, const state::State& state,
                              const spatial::SpatialIndex& index, const state::Unit& attacker,
                              const state::Target& target, const fight::targets::Profile& profile) {
    const Vec2 centre = profile.position;
    if (!melee_reach(world, attacker)) return centre;
    const Rings r = rings_of(world, attacker, profile.radius);

    // The obstacles round the target (see `obstacles_round`), each kept only
    // where it can matter.
    Radii radii(world, index);
    const auto* struck = std::get_if<Target::Unit>(&target.value);
    const NearWays ways(attacker.position, centre, way_reach(r), r.radius);
    const NearPoints points(centre, ring_reach(r.ring), r.radius);
    std::vector<Circle> obstacles;
    std::vector<Circle> occupied;
    index.visit(centre, profile.radius + 6.0f, [&](state::UnitId id, const Unit& u, float radius, Vec2 at) {
        if (id == attacker.id || (struck && struck->id == id)) return;
        const float body = radii.of(u, radius);
        const bool in_way = ways.keeps(at, body);
        const bool near = points.keeps(at, body);
        if (!in_way && !near) return;
        if (u.goal && !u.engaged) return;
        if (in_way) obstacles.push_back(Circle{u.position, body});
        if (near) occupied.push_back(Circle{u.position, body});
    });
    const std::size_t bodies = occupied.size();
    // Spots other attackers of the target are already walking to count as
    // taken, so that two attackers do not pick the same one.
    index.visit_targeting(centre, profile.radius + 12.0f, target, [&](state::UnitId id, const Unit& u, float radius, Vec2) {
        if (id == attacker.id) return;
        if (u.engaged || !u.goal || !on_ring(*u.goal, centre, r.ring)) return;
        occupied.push_back(Circle{*u.goal, radii.of(u, radius)});
    });

    const movement::Passage passage = movement::Passage::from_state(world, state);
    const auto passable = passable_for(world, state, passage, attacker);
    ring::Rooms rooms;
    if (auto spot = pick_tested(attacker, centre, r.ring, r.radius, r.outer, Places{occupied, bodies},
                                [&] { return std::span<const Circle>(obstacles); }, passable, rooms))
        return spot->spot;
    if (any_ring_point_passable(centre, bearing(centre, attacker.position), r.ring, passable)) return std::nullopt;
    return centre;
}

// A body round a target, with its distance from the target's centre.
struct Body {
    state::UnitId id;
    Vec2 at;        // where the index has it
    Circle circle;  // where the unit stands
    float from_centre = 0;
    float shell = 0;  // the inner edge of its shell (see `Round::bodies`)
};

// Bodies are grouped in shells of this width round the target; the last
// shell takes every body beyond.
constexpr float shell_width = 0.5f;
constexpr std::size_t shell_count = 64;

// How far round an attacker the bodies that may wall it in are looked for,
// and how far off its targets may stand for the bounds of `walled_in`.
constexpr float guard_reach = 2.0f;
constexpr double guard_span = 100.0;

// A spot on the way to which an attacker of the target is walking.
struct Claim {
    state::UnitId id;
    Circle circle;
    float from_centre = 0;
};

struct Crowds::Impl {
    struct Seeker;
    // What an answer hangs on besides the target: the attacker's id (its own
    // body and claim are left out), where it stands, its last goal, and its
    // kind and owner.
    struct Answer {
        state::UnitId id;
        Vec2 position;
        std::optional<Vec2> goal;
        const Seeker* seeker = nullptr;
        std::optional<Vec2> spot;

        bool fits(const Unit& u, const Seeker* s) const {
            return id == u.id && seeker == s && same(position, u.position) && goal.has_value() == u.goal.has_value() &&
                   (!goal || same(*goal, *u.goal));
        }
        // Bit for bit, so that a NaN matches itself and -0 does not match 0.
        static bool same(Vec2 a, Vec2 b) {
            return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
                   std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
        }
    };

    struct Round {
        // Where the target stands: none when it cannot be attacked. Its
        // whole profile is made only when asked for (`Crowds::profile`):
        // most targets a tick asks about are only searched round.
        std::optional<fight::targets::Footprint> where;
        std::optional<std::optional<fight::targets::Profile>> profile;
        bool gathered = false;
        // The square of buckets the bodies are gathered from, and the unit
        // struck, which is not among them.
        spatial::SpatialIndex::Square square;
        std::optional<state::UnitId> struck;
        // The bodies whose distance from the centre is not a number first
        // (`unsorted` of them), then the rest shell by shell outwards, so
        // that a search can stop at the first shell whose inner edge is too
        // far off to matter. Within a shell they keep the index's order: the
        // searches' tests are yes or no per body, so their order changes no
        // answer.
        std::vector<Body> bodies;
        std::size_t unsorted = 0;

        // Hands `fn` the bodies a list with this cutoff must weigh: the rest
        // lie in shells that start past it (past it only by a sum that is a
        // number), and the rest of the last shell is left to the list's own
        // filter, which no body past the cutoff passes.
        template <class Fn>
        void each_within(float cutoff, Fn&& fn) const {
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                if (i >= unsorted && bodies[i].shell > cutoff) break;
                fn(bodies[i]);
            }
        }
        // The largest body radius; infinite when one is not a number.
        float largest = 0;
        std::vector<Claim> claims;
        // Answers given so far: a unit asks about the same target more than
        // once a tick (whether it is crowded, then where to walk).
        std::vector<Answer> answers;
        // Per seeker that asked here: whether a search found every point
        // of the fan taken, and from the next search on, a cover of the
        // melee ring by every body and claim (`search`).
        struct Fill {
            const Seeker* seeker = nullptr;
            bool full = false;
            std::optional<ring::Cover> cover;
        };
        std::vector<Fill> fills;
    };

    // An attacker's measures: they hang only on its kind and owner.
    struct Seeker {
        std::string kind;
        ids::Owner owner;
        bool melee = false;
        float radius = 0.5f;
        float reach = 0;
        std::optional<movement::Ground> ground;

        // `rings_of` for an attacker of this kind and owner.
        Rings rings(float target_radius) const {
            Rings r;
            r.radius = radius;
            r.ring = target_radius + r.radius + reach;
            r.outer = r.ring + 2.0f * r.radius + 0.3f;
            return r;
        }
    };

    Impl(const world::World& w, const state::State& s, const spatial::SpatialIndex& i)
        : world(w), state(s), index(i), radii(w, i), passage(movement::Passage::from_state(w, s)) {}

    Round& round(const Target& target) {
        const auto key = std::pair<std::size_t, std::uint32_t>{
            target.value.index(), std::visit([](const auto& t) { return t.id.value; }, target.value)};
        auto [it, fresh] = rounds.try_emplace(key);
        if (fresh) it->second.where = fight::targets::footprint(world, state, target);
        return it->second;
    }

    // The bodies and claims round the target, as the plain search filters
    // them before it looks at the attacker.
    void gather(const Target& target, Round& r) {
        if (r.gathered || !r.where) return;
        r.gathered = true;
        const Vec2 centre = r.where->position;
        if (const auto* struck = std::get_if<Target::Unit>(&target.value)) r.struck = struck->id;
        r.square = spatial::SpatialIndex::square(centre, r.where->radius + 6.0f);
        // Counted per shell (NaN in slot 0, shell k in slot k + 1), then
        // placed.
        std::array<std::uint32_t, shell_count + 2> starts{};
        scratch.clear();
        // Units walking somewhere are left out by the index itself.
        index.visit_settled(centre, r.where->radius + 6.0f, [&](state::UnitId id, const Unit& u, float radius, Vec2 at) {
            if (r.struck == id) return;
            const float d = length_of(at - centre);
            std::size_t slot = 0;
            if (!std::isnan(d)) {
                // d is not negative: the floor saturates past the last shell.
                const std::int32_t k = core::num::floor_i32(d / shell_width);
                slot = 1 + std::min(static_cast<std::size_t>(k), shell_count - 1);
            }
            scratch.push_back(Body{id, at, Circle{at, radii.of(u, radius)}, d,
                                   static_cast<float>(slot == 0 ? 0 : slot - 1) * shell_width});
            ++starts[slot + 1];
        });
        for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
        r.unsorted = starts[1];
        // Placed by index, then copied over once: a crowd round a target
        // may hold hundreds of bodies, each of which a placing resize would
        // first fill with defaults.
        order.resize(scratch.size());
        for (std::uint32_t i = 0; i < scratch.size(); ++i) {
            const Body& b = scratch[i];
            const std::size_t slot = std::isnan(b.from_centre) ? 0 : 1 + static_cast<std::size_t>(b.shell / shell_width);
            order[starts[slot]++] = i;
        }
        const auto placed = std::views::transform(order, [this](std::uint32_t i) -> const Body& { return scratch[i]; });
        r.bodies.assign(placed.begin(), placed.end());
        for (const Body& b : r.bodies) {
            if (std::isnan(b.circle.radius)) {
                r.largest = std::numeric_limits<float>::infinity();
                break;
            }
            r.largest = std::max(r.largest, b.circle.radius);
        }
        index.visit_targeting(centre, r.where->radius + 12.0f, target,
                              [&](state::UnitId id, const Unit& u, float radius, Vec2) {
                                  if (u.engaged || !u.goal) return;
                                  r.claims.push_back(
                                      Claim{id, Circle{*u.goal, radii.of(u, radius)}, length_of(*u.goal - centre)});
                              });
    }

    const Seeker& seeker(const Unit& attacker) {
        for (const Seeker& s : seekers)
            if (s.owner == attacker.owner && s.kind == attacker.kind) return s;
        Seeker s;
        s.kind = attacker.kind;
        s.owner = attacker.owner;
        const auto* def = world.unit_def(attacker.kind);
        s.melee = def && all_melee(*def);
        if (s.melee) {
            s.radius = world.unit_radius(attacker.kind);
            s.reach = reach_of(*def);
            s.ground.emplace(ground_for(world, state, passage, attacker));
        }
        seekers.push_back(std::move(s));
        return seekers.back();
    }

    // The bodies standing close round one attacker, as the way tests of its
    // searches see them: each with its distance and bearing from the
    // attacker, and the half-width of the cone of bearings in which it
    // surely blocks a way that runs past it. Made once per attacker, for
    // the placing and the searches of the tick alike.
    struct Near {
        state::UnitId id;
        spatial::BucketKey bucket;
        float radius = 0;
        double distance = 0;
        double bearing = 0;
        double half = 0;    // of the cone; unused when it pins
        bool pins = false;  // so near that it blocks every way
    };
    struct Guard {
        std::span<const Near> near;
        double give = 0;  // of every bound of `walled_in`
    };
    // Per attacker: where it stood and its body when its guard was made
    // (bit for bit), the guard's bodies in `guard_near`, and the give.
    struct Guarded {
        std::uint64_t position = 0;
        std::uint32_t radius = 0;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        double give = 0;
    };
    std::unordered_map<std::uint32_t, Guarded> guarded;
    std::vector<Near> guard_near;

    Guard guard_of(const Unit& attacker, float attacker_radius) {
        const std::uint64_t at = (std::uint64_t{std::bit_cast<std::uint32_t>(attacker.position.x)} << 32) |
                                 std::bit_cast<std::uint32_t>(attacker.position.y);
        const std::uint32_t body = std::bit_cast<std::uint32_t>(attacker_radius);
        auto [it, fresh] = guarded.try_emplace(attacker.id.value);
        Guarded& g = it->second;
        if (fresh || g.position != at || g.radius != body) {
            g = Guarded{at, body, static_cast<std::uint32_t>(guard_near.size()), 0, 0.0};
            guard(attacker, attacker_radius, g);
        }
        return Guard{std::span<const Near>(guard_near).subspan(g.first, g.count), g.give};
    }

    void guard(const Unit& attacker, float attacker_radius, Guarded& g) {
        const Vec2 s = attacker.position;
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(attacker_radius)) return;
        // Far beyond the rounding of the float way test for numbers of
        // this size: `walled_in` weighs no target whose coordinates are
        // larger than the attacker's by more than `guard_span`.
        g.give = 1e-3 + 4e-6 * (std::fabs(s.x) + std::fabs(s.y) + guard_span);
        // Every body within reach stands in the box (a little wider, for
        // the rounding of its corners).
        const float box = guard_reach + 0.01f;
        index.visit_settled_box(s - Vec2{box, box}, s + Vec2{box, box}, [&](state::UnitId id, const Unit& u,
                                                                             float radius, Vec2 p) {
            if (id == attacker.id) return;
            // Most units of the square stand farther off: a float bound a
            // little wider than the reach, which no position that is not
            // finite passes, spares them the work in double.
            const float fx = p.x - s.x;
            const float fy = p.y - s.y;
            if (!(fx * fx + fy * fy <= guard_reach * guard_reach + 0.1f)) return;
            const double dx = static_cast<double>(p.x) - s.x;
            const double dy = static_cast<double>(p.y) - s.y;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (!(d <= guard_reach)) return;
            Near n;
            n.id = id;
            n.bucket = spatial::bucket_of(p);
            n.radius = radii.of(u, radius);
            n.distance = d;
            const double block = (static_cast<double>(n.radius) + attacker_radius - 0.05) - g.give;
            if (!(block > 0.0)) return;
            if (d < block) {
                n.pins = true;
            } else {
                n.bearing = std::atan2(dy, dx);
                n.half = std::asin(block / d);
            }
            guard_near.push_back(n);
            ++g.count;
        });
    }

    const world::World& world;
    const state::State& state;
    const spatial::SpatialIndex& index;
    Radii radii;
    movement::Passage passage;
    // Looked up once per question and never walked, so no order is kept.
    struct KeyHash {
        std::size_t operator()(const std::pair<std::size_t, std::uint32_t>& k) const {
            return std::hash<std::uint64_t>{}((std::uint64_t{k.first} << 32) | k.second);
        }
    };
    std::unordered_map<std::pair<std::size_t, std::uint32_t>, Round, KeyHash> rounds;
    // Few kinds and owners meet in one fight.
    std::deque<Seeker> seekers;
    std::vector<Circle> obstacles;
    std::vector<Circle> occupied;
    ring::Rooms rooms;
    std::vector<Body> scratch;
    std::vector<std::uint32_t> order;
};

Crowds::Crowds(const world::World& world, const state::State& state, const spatial::SpatialIndex& index)
    : impl_(std::make_unique<Impl>(world, state, index)) {}

Crowds::~Crowds() = default;

const std::optional<fight::targets::Profile>& Crowds::profile(const state::Target& target) {
    Impl::Round& round = impl_->round(target);
    if (!round.profile) {
        round.profile = round.where ? fight::targets::profile(impl_->world, impl_->state, target)
                                    : std::optional<fight::targets::Profile>{};
    }
    return *round.profile;
}

namespace {

// Hands `fn` every body round the target that may keep an attacker of body
// `radius` off a point `reach` from the centre: the bodies among the places
// every search of that ring weighs.
template <class Fn>
void each_near_body(const Crowds::Impl::Round& round, float reach, float radius, Fn&& fn) {
    const NearPoints points(round.where->position, reach, radius);
    round.each_within(points.cutoff(round.largest), [&](const Body& b) {
        if (points.keeps_at(b.from_centre, b.circle.radius)) fn(b);
    });
}

// Hands `fn` every claimed spot on the melee ring `ring`.
template <class Fn>
void each_claim_on(const Crowds::Impl::Round& round, float ring, Fn&& fn) {
    for (const Claim& claim : round.claims)
        if (std::fabs(claim.from_centre - ring) <= 0.3f) fn(claim);
}

// Round a crowded target most searches fail, most of them on a ring that
// places take all round. Once a search of a seeker has found every point of
// its fan taken, the ring gets a cover of the places of the plain search
// (each attacker's own are left out for it), and a later search the cover
// shows taken all round, whatever its bearing, tests no points of its fan.
// The cover proves only what is taken, which is cheaper to fill.
ring::Cover* fill_for(Crowds::Impl::Round::Fill& f, const Crowds::Impl::Round& round, const Rings& r) {
    if (f.cover) return &*f.cover;
    if (!f.full) return nullptr;
    const Vec2 centre = round.where->position;
    ring::Cover& cover = f.cover.emplace();
    cover.reset(centre, r.ring, false);
    each_near_body(round, ring_reach(r.ring), r.radius, [&](const Body& b) {
        cover.add(b.id.value, b.circle.centre, Room::of(b.circle.centre, b.circle.radius, r.radius).room);
    });
    each_claim_on(round, r.ring, [&](const Claim& claim) {
        cover.add(claim.id.value, claim.circle.centre,
                  Room::of(claim.circle.centre, claim.circle.radius, r.radius).room);
    });
    return &cover;
}

// Whether the bodies standing close round the attacker surely block every
// way a search of this ring could try: the straight ways to points of the
// melee ring and to a kept goal near it, and the walks to the outer ring.
// Then no point can be reached, whichever are free. Round a crowded target
// most searches of attackers pressed into the crowd end so, after testing
// every point of the fan. Bodies `skip(id)` names are not weighed (the
// placing leaves the attackers it places out of its bodies).
//
// Why it holds. Every point tried lies within `reach` of the centre. A body
// counts only when it is one the way test weighs (it stands in the round's
// square, is neither the attacker nor the target, and lies so near the
// attacker that the test's filter keeps it). One that comes nearer the
// attacker than its blocking distance (its radius and the attacker's, less
// the test's give) blocks every way from the attacker. Another, at distance
// d, blocks every way to a point at least d away whose bearing lies within
// asin(block / d) of the body's: the way passes it nearer than `block`. So
// when every point of the disc lies that far off, and the cones of such
// bodies cover the bearings of the whole disc, every way is blocked. The
// bounds keep a give (`Impl::Guard::give`) far beyond the rounding of the
// float tests.
template <class Skip>
bool walled_in(Crowds::Impl& c, const Crowds::Impl::Round& round, const Rings& r, const Unit& attacker,
               const Skip& skip) {
    const Crowds::Impl::Guard g = c.guard_of(attacker, r.radius);
    if (g.near.empty()) return false;
    const Vec2 centre = round.where->position;
    const double sx = attacker.position.x, sy = attacker.position.y;
    const double cx = centre.x, cy = centre.y;
    const double reach = std::max(static_cast<double>(r.outer), static_cast<double>(r.ring) + 0.3) + 0.01 + g.give;
    const double way = way_reach(r);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(reach) || !std::isfinite(way) ||
        std::fabs(cx) + std::fabs(cy) > std::fabs(sx) + std::fabs(sy) + guard_span)
        return false;
    const double dc = std::sqrt((cx - sx) * (cx - sx) + (cy - sy) * (cy - sy));
    const bool apart = dc > reach;
    std::array<std::pair<double, double>, 24> cones;
    std::size_t count = 0;
    double beta = 0;
    for (const auto& n : g.near) {
        if (n.id == round.struck || !round.square.has(n.bucket) || skip(n.id)) continue;
        // The way test's filter keeps every body this near the attacker.
        if (!(n.distance + g.give < way + r.radius + n.radius)) continue;
        if (n.pins) return true;
        if (!apart || !(n.distance + 0.01 <= dc - reach) || count == cones.size()) continue;
        if (count == 0) beta = std::atan2(cy - sy, cx - sx);
        double off = n.bearing - beta;
        if (off > std::numbers::pi) off -= 2.0 * std::numbers::pi;
        if (off < -std::numbers::pi) off += 2.0 * std::numbers::pi;
        cones[count++] = {off - n.half, off + n.half};
    }
    if (count == 0) return false;
    // The disc's bearings, less than a quarter turn either way.
    const double half = std::asin(reach / dc) + 1e-9;
    std::sort(cones.begin(), cones.begin() + static_cast<std::ptrdiff_t>(count));
    double covered = -half;
    for (std::size_t i = 0; i < count && cones[i].first <= covered; ++i) covered = std::max(covered, cones[i].second);
    return covered >= half;
}

std::optional<Vec2> search(Crowds::Impl& c, Crowds::Impl::Round& round, const Crowds::Impl::Seeker& s,
                           const Unit& attacker) {
    const Vec2 centre = round.where->position;
    const Rings r = s.rings(round.where->radius);

    const auto occupied = [&] {
        c.occupied.clear();
        each_near_body(round, ring_reach(r.ring), r.radius, [&](const Body& b) {
            if (b.id != attacker.id) c.occupied.push_back(b.circle);
        });
        const std::size_t bodies = c.occupied.size();
        each_claim_on(round, r.ring, [&](const Claim& claim) {
            if (claim.id != attacker.id) c.occupied.push_back(claim.circle);
        });
        return Places{c.occupied, bodies};
    };
    const auto obstacles = [&] {
        const NearWays ways(attacker.position, centre, way_reach(r), r.radius);
        c.obstacles.clear();
        round.each_within(ways.cutoff(round.largest), [&](const Body& b) {
            if (b.id != attacker.id && ways.keeps(b.at, b.circle.radius)) c.obstacles.push_back(b.circle);
        });
        return std::span<const Circle>(c.obstacles);
    };

    const movement::Ground& ground = *s.ground;
    const auto passable = [&ground](Vec2 p) { return ground.passable(p); };
    // Walled in, the attacker can reach no point, free or taken.
    if (!walled_in(c, round, r, attacker, [](state::UnitId) { return false; })) {
        auto fill = std::find_if(round.fills.begin(), round.fills.end(),
                                 [&](const Crowds::Impl::Round::Fill& f) { return f.seeker == &s; });
        if (fill == round.fills.end()) fill = round.fills.insert(fill, Crowds::Impl::Round::Fill{&s});
        ring::Cover* cover = fill_for(*fill, round, r);
        const bool all_taken = cover && cover->all_taken(attacker.id.value);
        const bool kept_goal = attacker.goal && on_ring(*attacker.goal, centre, r.ring);
        // With the ring taken all round only a kept goal, which may lie off
        // the ring, is left to test.
        if (!all_taken || kept_goal) {
            bool fan_taken = false;
            if (auto spot = pick_around(
                    attacker, centre, r.ring, r.radius, r.outer, occupied, obstacles, passable, c.rooms,
                    [all_taken](Vec2, std::size_t, Vec2) {
                        return all_taken ? ring::Verdict::taken : ring::Verdict::unsure;
                    },
                    &fan_taken))
                return spot->spot;
            if (fan_taken) fill->full = true;
        }
    }
    if (any_ring_point_passable(centre, bearing(centre, attacker.position), r.ring, passable)) return std::nullopt;
    return centre;
}

}  // namespace

std::optional<Vec2> open_spot(Crowds& crowds, const state::Unit& attacker, const state::Target& target) {
    Crowds::Impl& c = *crowds.impl_;
    Crowds::Impl::Round& round = c.round(target);
    if (!round.where) return std::nullopt;
    const Vec2 centre = round.where->position;
    const Crowds::Impl::Seeker& s = c.seeker(attacker);
    if (!s.melee) return centre;
    c.gather(target, round);
    for (const Crowds::Impl::Answer& a : round.answers)
        if (a.fits(attacker, &s)) return a.spot;
    const std::optional<Vec2> spot = search(c, round, s, attacker);
    round.answers.push_back(Crowds::Impl::Answer{attacker.id, attacker.position, attacker.goal, &s, spot});
    return spot;
}

namespace {

// `assign_target` over the crowds' bodies round the target: the same
// bodies less the attackers, each list cut at the first shell too far off
// to matter, as in `search`.
std::vector<std::pair<state::UnitId, Placed>> place(Crowds::Impl& c, const Target& target,
                                                    std::span<const Unit* const> attackers) {
    std::vector<std::pair<state::UnitId, Placed>> out;
    Crowds::Impl::Round& round = c.round(target);
    if (!round.where) return out;
    // Every attacker of a group fights in melee; a caller that passed
    // another gets the plain placing.
    for (const Unit* a : attackers)
        if (!c.seeker(*a).melee) return assign_target(c.world, c.state, c.index, target, attackers);
    c.gather(target, round);
    const Vec2 centre = round.where->position;
    const std::vector<const Unit*> order = nearest_first(attackers, centre);
    const std::vector<state::UnitId> skip = ids_of(attackers);
    const auto listed = [&](state::UnitId id) { return std::binary_search(skip.begin(), skip.end(), id); };
    // The bodies that may keep an attacker of body `radius` off a point of
    // the ring `reach` off the centre, then the spots handed out so far.
    std::vector<Circle> taken;
    std::vector<state::UnitId> taken_by;
    const auto occupy = [&](float reach, float radius) {
        c.occupied.clear();
        each_near_body(round, reach, radius, [&](const Body& b) {
            if (!listed(b.id)) c.occupied.push_back(b.circle);
        });
        const std::size_t bodies = c.occupied.size();
        c.occupied.insert(c.occupied.end(), taken.begin(), taken.end());
        return Places{c.occupied, bodies};
    };
    // A crowd at one target hands out many spots, and every attacker tries
    // up to 33 points against all of them: once a ring has been tried often
    // enough to pay for it, it gets a cover of the same places (one per
    // seeker and ring), kept up to date as spots are handed out. It settles
    // most points outright, and tests the rest against only the places that
    // may take them.
    constexpr int worth_a_cover = 8;
    struct Kept {
        const Crowds::Impl::Seeker* seeker;
        bool outer;
        float radius;  // the attacker's body
        int tries = 0;
        std::optional<ring::Cover> cover;
    };
    std::deque<Kept> covers;
    const auto cover_for = [&](const Crowds::Impl::Seeker& s, bool outer, float ring_radius,
                               float radius) -> ring::Cover* {
        auto it = std::find_if(covers.begin(), covers.end(),
                               [&](const Kept& k) { return k.seeker == &s && k.outer == outer; });
        if (it == covers.end()) it = covers.insert(it, Kept{&s, outer, radius});
        Kept& k = *it;
        if (k.cover) return &*k.cover;
        if (++k.tries < worth_a_cover) return nullptr;
        k.cover.emplace().reset(centre, ring_radius);
        each_near_body(round, ring_reach(ring_radius), radius, [&](const Body& b) {
            if (!listed(b.id))
                k.cover->add(b.id.value, b.circle.centre, Room::of(b.circle.centre, b.circle.radius, radius).room);
        });
        for (std::size_t i = 0; i < taken.size(); ++i)
            k.cover->add(taken_by[i].value, taken[i].centre, Room::of(taken[i].centre, taken[i].radius, radius).room);
        return &*k.cover;
    };
    const auto hand_out = [&](state::UnitId id, Circle spot) {
        taken.push_back(spot);
        taken_by.push_back(id);
        for (Kept& k : covers) {
            if (k.cover) k.cover->add(id.value, spot.centre, Room::of(spot.centre, spot.radius, k.radius).room);
        }
    };
    // A point the cover leaves unsure is tested against the few places
    // that may take some point of its bin, not against all.
    const auto judge_by = [](ring::Cover* cover, state::UnitId id) {
        return [cover, id, sight = std::optional<ring::Cover::Sight>{}](Vec2 from, std::size_t i, Vec2 p) mutable {
            if (!cover) return ring::Verdict::unsure;
            if (!sight) sight = cover->sight(from, id.value);
            const ring::Verdict verdict = cover->at(*sight, i);
            if (verdict != ring::Verdict::unsure) return verdict;
            const std::optional<bool> taken = cover->taken(*sight, i, p);
            if (!taken) return ring::Verdict::unsure;
            return *taken ? ring::Verdict::taken : ring::Verdict::free;
        };
    };

    std::vector<std::pair<const Unit*, Rings>> waiting;
    for (const Unit* a : order) {
        const Crowds::Impl::Seeker& s = c.seeker(*a);
        const Rings r = s.rings(round.where->radius);
        const movement::Ground& ground = *s.ground;
        const auto passable = [&ground](Vec2 p) { return ground.passable(p); };
        const auto places = [&] { return occupy(ring_reach(r.ring), r.radius); };
        const auto ways = [&] {
            const NearWays near(a->position, centre, way_reach(r), r.radius);
            c.obstacles.clear();
            round.each_within(near.cutoff(round.largest), [&](const Body& b) {
                if (near.keeps(b.at, b.circle.radius) && !listed(b.id)) c.obstacles.push_back(b.circle);
            });
            return std::span<const Circle>(c.obstacles);
        };
        std::optional<Slot::Spot> spot;
        if (!walled_in(c, round, r, *a, listed)) {
            ring::Cover* cover = cover_for(s, false, r.ring, r.radius);
            spot = pick_around(*a, centre, r.ring, r.radius, r.outer, places, ways, passable, c.rooms,
                               judge_by(cover, a->id));
        }
        if (spot) {
            hand_out(a->id, Circle{spot->spot, r.radius});
            out.emplace_back(a->id, Placed{target, Slot{*spot}});
        } else if (any_ring_point_passable(centre, bearing(centre, a->position), r.ring, passable)) {
            waiting.emplace_back(a, r);
        } else {
            out.emplace_back(a->id, Placed{target, Slot{Slot::Spot{centre, std::nullopt}}});
        }
    }

    for (const auto& [a, r] : waiting) {
        const Crowds::Impl::Seeker& s = c.seeker(*a);
        const movement::Ground& ground = *s.ground;
        const auto passable = [&ground](Vec2 p) { return ground.passable(p); };
        // No way to test: nothing here blocks one.
        const auto places = [&] { return Places{occupy(ring_reach(r.outer), r.radius).all, 0}; };
        ring::Cover* cover = cover_for(s, true, r.outer, r.radius);
        const auto spot = pick_around(*a, centre, r.outer, r.radius, r.outer, places,
                                      [] { return std::span<const Circle>{}; }, passable, c.rooms,
                                      judge_by(cover, a->id));
        const Vec2 at = spot ? spot->spot : a->position;
        hand_out(a->id, Circle{at, r.radius});
        out.emplace_back(a->id, Placed{target, Slot{Slot::Wait{at}}});
    }
    return out;
}

}  // namespace

Assignment assign(Crowds& crowds) {
    Crowds::Impl& c = *crowds.impl_;
    Assignment out;
    for (const auto& [target, attackers] : attack_groups(c.world, c.state)) {
        for (auto& [id, placed] : place(c, target, attackers)) out.insert_or_assign(id, std::move(placed));
    }
    return out;
}

Vec2 waiting_spot(const world::World& world, const state::Unit& attacker, const fight::targets::Profile& profile) {
    const Rings r = rings_of(world, attacker, profile.radius);
    const Vec2 centre = profile.position;
    const Vec2 off = attacker.position - centre;
    const float d = map::geometry::length(off);
    if (d >= r.outer) return attacker.position;
    if (d == 0.0f) return centre + Vec2{r.outer, 0.0f};
    return centre + Vec2{(r.outer * off.x) / d, (r.outer * off.y) / d};
}

}  // namespace sim::systems::surround
