// The search for a place to stand round a melee target: the attacker's
// rings, the test of whether a way to a point is clear, the filters that
// drop the circles that cannot matter to a search, and `pick_around`, which
// tries the points of one ring in turn.
//
// Both the plain rule and the shared crowds search with `pick_around`;
// what differs is only how they gather the circles it weighs. The search
// and its tests run for up to 33 points per attacker and many attackers per
// tick, so they are defined here, where every caller can inline them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>

#include "data/model/unit.h"
#include "sim/map/geometry.h"
#include "sim/state.h"
#include "sim/systems/melee/ring.h"
#include "sim/systems/melee/slot.h"
#include "sim/systems/movement/movement.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::melee {

// The attacker's measures against one target.
struct Rings {
    float radius = 0.5f;  // the attacker's body
    float ring = 0;       // the melee ring
    float outer = 0;      // the outer ring

    // The rings of an attacker of body `radius` that strikes from `reach`
    // past the melee ring, round a target of body `target_radius`.
    static Rings of(float radius, float reach, float target_radius) {
        Rings r;
        r.radius = radius;
        r.ring = target_radius + r.radius + reach;
        r.outer = r.ring + 2.0f * r.radius + 0.3f;
        return r;
    }
};

// The attacker's rings round a target of body `target_radius`.
Rings rings_of(const world::World& world, const state::Unit& attacker, float target_radius);

// `Passage::passable` for the unit, with the walker's rights bound once.
movement::Ground ground_for(const world::World& world, const state::State& state, const movement::Passage& passage,
                            const state::Unit& unit);

// The unit vector from `from` toward `to`; (1, 0) when there is none.
inline Vec2 bearing(Vec2 from, Vec2 to) {
    const Vec2 b = map::geometry::unit_or_zero(to - from);
    if (b.x == 0.0f && b.y == 0.0f) return {1.0f, 0.0f};
    return b;
}

// How far from the target's centre the points `pick_around` tries lie: a
// kept goal may be 0.3 m off the ring, and a detour runs over the outer
// ring.
inline float ring_reach(float radius) { return radius + 0.3f; }
inline float way_reach(const Rings& r) {
    if (!std::isfinite(r.ring) || !std::isfinite(r.outer)) return std::numeric_limits<float>::quiet_NaN();
    return std::max(ring_reach(r.ring), r.outer);
}

// Whether a point counts as lying on the ring `radius` round `centre`.
inline bool on_ring(Vec2 point, Vec2 centre, float radius) {
    return std::fabs(map::geometry::length(point - centre) - radius) <= 0.3f;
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
// `b`, with a little give. `map::geometry::distance_to_segment` with the
// segment's own terms worked out once: the same arithmetic in the same
// order per obstacle.
//
// Whether an obstacle is in the way is a pure yes or no, so the order they
// are asked in cannot change the answer: `hint` names the obstacle that
// blocked the last way asked about, which is asked first, as the ways to
// neighbouring points of the ring are mostly blocked by the same body.
inline bool clear_way(Vec2 a, Vec2 b, std::span<const Circle> obstacles, float attacker_radius, std::size_t& hint) {
    const Vec2 d = b - a;
    const float len2 = d.x * d.x + d.y * d.y;
    const auto blocks = [&](const Circle& o) {
        float distance;
        if (len2 == 0.0f) {
            distance = map::geometry::length(o.centre - a);
        } else {
            const Vec2 ap = o.centre - a;
            float t = (ap.x * d.x + ap.y * d.y) / len2;
            if (t < 0.0f) t = 0.0f;
            if (t > 1.0f) t = 1.0f;
            distance = map::geometry::length(o.centre - (a + d * t));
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

// The searches test each candidate point against every circle, for up to
// 33 points per attacker; most circles round a crowded target are too far
// off to matter for any of them. These filters drop only circles that
// provably cannot: every bound carries a margin far beyond the rounding of
// the distances, and a circle whose distance or bound is not a number is
// kept.

// Slack for rounding in the bounds, growing with the size of the numbers.
inline float slack(Vec2 a, Vec2 b, float reach) {
    return 0.5f + 1e-5f * (std::fabs(a.x) + std::fabs(a.y) + std::fabs(b.x) + std::fabs(b.y) + std::fabs(reach));
}

inline bool all_finite(Vec2 a, Vec2 b, float reach) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y) &&
           std::isfinite(reach);
}

// The circles that may keep an attacker of body `attacker_radius` off a
// point within `reach` of `centre` (the room test of `pick_around`).
class NearPoints {
public:
    NearPoints(Vec2 centre, float reach, float attacker_radius)
        : all_(!all_finite(centre, centre, reach) || !std::isfinite(attacker_radius)),
          centre_(centre),
          base_(reach + attacker_radius + 0.1f + slack(centre, centre, reach)) {}

    bool keeps(Vec2 at, float radius) const { return keeps_at(map::geometry::length(at - centre_), radius); }
    // The same for a circle `distance` (`length(at - centre)`) from the
    // centre.
    bool keeps_at(float distance, float radius) const { return all_ || !(distance > base_ + radius); }
    // No circle of at most `largest` radius farther than this from the
    // centre is kept (float sums grow with their terms).
    float cutoff(float largest) const { return all_ ? std::numeric_limits<float>::infinity() : base_ + largest; }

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
        return map::geometry::length(start_ - centre_) + base_ + largest + 1.0f;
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

// The first free point at `radius` round `centre` for the attacker, its
// last goal first when that lies on this ring, then the 32 bearings fanning
// out from its own. A point is free when the attacker may stand there
// (`passable`) and keeps clear of every place; when the straight way to it
// passes through an obstacle, a detour over the outer ring (`outer`) is
// tried.
//
// Every test a point undergoes is a pure yes or no, so the order they are
// made in does not change the answer: the circle that ruled out the last
// point on the same side is tried first, as neighbouring points of a full
// ring are mostly ruled out by the same body.
//
// `places()` gives the places and `ways()` the obstacles. The obstacles
// are asked for only once a point is free and passable, and a way is not
// already proven blocked by one of the bodies among the places
// (`Places::bodies`): round a crowded target the ways to free points mostly
// run into the crowd at the ring, and the obstacles, which may stand
// anywhere along the walk, cost more to gather than the bodies at the ring.
//
// `judge(from, i, p)` may settle the room test of point `i` of the fan, `p`,
// beforehand (`Cover`); the places are gathered only for a point it leaves
// unsure or for the bodies among them. `all_taken`, when given, is set to
// whether every point of the fan was taken.
template <class Pass, class Ways, class PlacesOf, class Judge>
std::optional<Slot::Spot> pick_around(const state::Unit& attacker, Vec2 centre, float radius, float attacker_radius,
                                      float outer, const PlacesOf& places, const Ways& ways, const Pass& passable,
                                      Rooms& rooms, Judge judge, bool* all_taken = nullptr) {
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
    // The room each place keeps clear, worked out once for the up to 33
    // points instead of once per point (`rooms` is the caller's, so that
    // its storage serves many searches).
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
    const auto taken = [&](Vec2 p, Verdict verdict) {
        if (verdict != Verdict::unsure) return verdict == Verdict::taken;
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

    if (attacker.goal && on_ring(*attacker.goal, centre, radius) && !taken(*attacker.goal, Verdict::unsure)) {
        if (auto kept = reach(*attacker.goal)) return kept;
    }
    const Vec2 from = bearing(centre, attacker.position);
    const auto& table = turns();
    bool every = true;
    if (all_taken) *all_taken = false;
    for (std::size_t i = 0; i < table.size(); ++i) {
        side = i % 2;
        // `candidate`, with the table looked up once.
        const Vec2 p = centre + radius * turned(from, table[i]);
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
                                      float outer, Places places, const Ways& ways, const Pass& passable,
                                      Rooms& rooms) {
    return pick_around(
        attacker, centre, radius, attacker_radius, outer, [places] { return places; }, ways, passable, rooms,
        [](Vec2, std::size_t, Vec2) { return Verdict::unsure; });
}

}  // namespace sim::systems::melee
